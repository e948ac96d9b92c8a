#pragma once

// The desktop's font configuration (fontconfig reads tens of files, about 2 ms
// of a start of 15 ms) is loaded on a thread of its own while the application
// object and the first screen are made; the first text laid out would
// otherwise wait for it on the main thread.
namespace TBXFontWarmUp {

// Starts loading; once per process, before the application object exists.
void start();
// Waits until the loading has finished; before the first text is laid out.
// Loading twice is harmless (fontconfig keeps one configuration), only slower.
void finish();

} // namespace TBXFontWarmUp
