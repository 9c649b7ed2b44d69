#pragma once
// The body of a palette whose controls need more room than a squeezed pane cell gives: the
// controls go on a body inside a frameless scroll area that fills the palette, so a small
// cell scrolls them instead of pressing them over each other.

class QWidget;

// Makes the scroll area in `palette` and returns the body to build the controls on. The
// palette asks for `minimumHeight` pixels of its cell at least.
QWidget* MakeScrolledBody(QWidget* palette, int minimumHeight);
// Changes that least height, for a palette that measures it from the controls it built.
void SetScrolledBodyMinimumHeight(QWidget* palette, int minimumHeight);
// The height that shows every control of `palette`, none scrolled away: its body's for a
// palette with a scrolled body, else its own preferred height.
int WholePaletteHeight(const QWidget* palette);
