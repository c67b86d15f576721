// What the web main tells the web backend about the browser's frame loop.
#pragma once

namespace platform {

// The timestamp (milliseconds, the browser's frame clock) of the frame callback
// that is about to run a frame: frame_seconds() is the time between two of them.
void web_frame_started(double timestamp_ms);

// True while the game stands still: the page is hidden (another tab, the phone
// locked) or covered by the turn-your-device picture. No game time passes and
// the sound pauses until it shows again.
bool web_page_still();

}  // namespace platform
