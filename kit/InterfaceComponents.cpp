// Anchors the header-only interface and animation components of the kit in the library.
#include "kit/AnimAutoPlay.h"
#include "kit/AnimButton.h"
#include "kit/AnimTrigger.h"
#include "kit/EmptyGraphics.h"
#include "kit/RendererSortingOrder.h"
#include "kit/SetCustomPivot.h"
