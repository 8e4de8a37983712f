#pragma once

namespace scenes {

// A development scene that shows every kind of UI widget with Traditional Chinese text; it is the
// visual check of the UI and stays in the program for that.
inline constexpr const char* kUiGalleryScene = "UiGallery";
void RegisterUiGallery();

}  // namespace scenes
