#pragma once
// Where a list row dragged onto another row lands: just after the row it was dropped on.

// The dragged row's new index; -1 when it was dropped beside the rows (nothing moves), the
// source itself when it was dropped onto itself.
int RowAfterDrop(int source, int drop);
