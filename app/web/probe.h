#pragma once
// What the browser test asks the running page (tools/web-test/play.mjs): where a button or a
// shot's finger goes, and how the play stands. It only looks; the test's taps and drags go
// through the browser's real touch input.
namespace platform::desktop {
class FrontEnd;
}
namespace harness {
class Session;
}

namespace app::web {

// The session the page plays and its front end; null before it starts and after it ends.
void set_probed(harness::Session* session, const platform::desktop::FrontEnd* front_end);

}  // namespace app::web
