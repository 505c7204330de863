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

  minigolf_share: function (subject, text) {
    var title = UTF8ToString(subject), body = UTF8ToString(text);
    if (navigator.share) {
      navigator.share({ title: title, text: body }).catch(function () {});
      return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(body).catch(function () {});
      return 2;
    }
    return 0;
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
