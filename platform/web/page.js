// The browser side of platform/web/page.h, linked with --js-library.
mergeInto(LibraryManager.library, {
  // SDL's audio resumes its context on the first touch through these.
  minigolf_page_size__deps: ['$autoResumeAudioContext', '$dynCall'],
  minigolf_page_size: function (width, height) {
    HEAP32[width >> 2] = Math.max(1, Math.round(window.innerWidth));
    HEAP32[height >> 2] = Math.max(1, Math.round(window.innerHeight));
  },

  minigolf_open_in_new_tab: function (url) {
    var address = UTF8ToString(url);
    if (!/^https?:\/\//i.test(address)) return;
    window.open(address, '_blank', 'noopener,noreferrer');
  },

  // The sheet gets the link as a link (url), the clipboard the subject and the link as one text.
  minigolf_share: function (subject, text, url, clipboard) {
    var data = { title: UTF8ToString(subject), text: UTF8ToString(text) };
    var link = UTF8ToString(url);
    if (link) data.url = link;
    if (navigator.share) {
      navigator.share(data).catch(function (e) {
        if (e && e.name !== 'AbortError') console.warn('share: the share sheet refused: ' + e);
      });
      return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(UTF8ToString(clipboard)).catch(function (e) {
        console.warn('share: cannot copy to the clipboard: ' + e);
      });
      return 2;
    }
    return 0;
  },

  minigolf_recording_asked: function () {
    return new URLSearchParams(window.location.search).has('record') ? 1 : 0;
  },

  minigolf_sync_saved_state: function () {
    if (Module.minigolfSync) Module.minigolfSync();
  },

  minigolf_first_frame_drawn: function () {
    Module.minigolfFirstFrameMs = performance.now();
    // The page's own trouble must not reach the frame loop, which would stop.
    try {
      if (Module.onFirstFrame) Module.onFirstFrame(Module.minigolfFirstFrameMs);
    } catch (e) {
      console.error('page: ' + e);
    }
  },
});
