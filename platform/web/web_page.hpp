// What the web main tells the web backend about the browser's frame loop.
#pragma once

namespace platform {

// The timestamp (milliseconds, the browser's frame clock) of the frame callback
// that is about to run a frame: frame_seconds() is the time between two of them.
void web_frame_started(double timestamp_ms);

// True while the page is hidden (another tab, the phone locked): no game time passes.
bool web_page_hidden();

}  // namespace platform
