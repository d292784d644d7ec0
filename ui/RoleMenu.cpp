// The character page's frame; it slides like every home page and shows nothing of its own yet.
#include "ui/RoleMenu.h"
