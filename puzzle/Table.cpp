// Taps on the bare table.
#include "puzzle/Table.h"

void Table::OnPointerClick(const engine::PointerEventData& /*data*/) {
    if (OnClickBlank) OnClickBlank();
}
