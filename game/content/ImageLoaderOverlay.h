#pragma once

#include "game/content/AddressableImageLoader.h"

// Places, as a child of the loader's object just in front of it, an object that draws as the
// loader's bound target does (the same rectangle, and the image's or sprite renderer's settings),
// with a plain loader of its own that takes over the loader's current key. Our objects cannot be
// cloned, so the copy a cross-fade fades out is built from what matters for drawing. None when the
// loader is unbound.
AddressableImageLoader* BuildImageLoaderOverlay(AddressableImageLoader& source);
