#pragma once
// A drop-down list that draws thin lines between groups of items. Separators are not items:
// a line is drawn under the item at a separator's position, and item indices stay as they
// are. The blend-mode lists separate their groups of modes with it.

#include <vector>

#include <QComboBox>

// The rows a line is drawn under, for separator positions in a list of `count` items: a
// negative position p stands for p + count - 1, and nothing is drawn under the last item.
std::vector<int> separator_rows(const std::vector<int>& positions, int count);

class CSeparatorComboBox : public QComboBox {
public:
    explicit CSeparatorComboBox(QWidget* parent = nullptr);

    // Adds a separator under item `position`; the first one makes every item 3 pixels
    // taller. The separator's index.
    int AddSeparator(int position);
    // A separator under the item added last.
    void AddSeparatorAfterLast();

    const std::vector<int>& Separators() const { return m_separators; }

    static constexpr int kExtraItemHeight = 3;
    static constexpr int kLineOffset = 2; // the line lies this far above an item's bottom
    static constexpr int kLineMargin = 0; // free pixels at the line's ends

private:
    class SeparatorDelegate;
    std::vector<int> m_separators;
};
