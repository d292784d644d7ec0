// Anchors the header-only package components in the kit library so the layer always has a source.
#include "kit/AutoAction.h"
#include "kit/AutoDeactivate.h"
#include "kit/SimpleTimer.h"
#include "kit/SingletonComponent.h"
#include "kit/ToggleActive.h"
