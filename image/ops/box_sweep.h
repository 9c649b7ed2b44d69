#pragma once
// Running-sum boxes down `count` columns side by side: lines of `count` bytes, line r of a
// set after line r - 1. Each output is the rounded mean of the inputs its box covers within
// the set (its coverage); an even box is shifted by its offset (-1 or 1).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ops/box_means.h"
#include "platform/win_types.h"

// The output a box has reached when it has taken in the first line (negative: outputs before
// the start).
int box_first_output(int boxWidth, int evenOffset);

// One box over `len` lines at `in`, written to `out`. `sums` holds count ints; `zeros`
// (count zero bytes) stands for the lines beyond the ends.
void box_columns(int boxWidth, int evenOffset, const BYTE* in, BYTE* out, int len,
                 std::size_t count, int* sums, const BYTE* zeros);

// The unsharp mask's three boxes of width `box` (an odd box three times; an even one shifted
// either way and then one a line wider) in one sweep: each box's output goes into a ring of
// the few lines the next box still needs, so the lines between the boxes never leave the
// cache and only the input is read and the last box's output written.
class ThreeBoxSweep {
public:
    // How the steps are taken: the fastest the processor and the box allow, or the portable
    // form (32-bit sums, means by box_mean_factor), which gives the same bytes.
    enum class Form { Fastest, Portable };

    // The boxes of `box` and buffers for lines of up to `count` bytes; false when memory is
    // short.
    bool Allocate(int box, std::size_t count, Form form = Form::Fastest);

    // The boxes over `len` lines of `count` bytes. in(line, slot) gives each input line, asked for
    // once and in order: a pointer that stays valid while the next box + 1 lines are asked for, or
    // `slot` (count bytes it may fill). target(line) gives where the last box writes its
    // output line, and written(line) follows each.
    template <class In, class Target, class Written>
    void Run(int len, std::size_t count, In&& in, Target&& target, Written&& written);

private:
    struct Box {
        int width, offset;
        float factor; // box_mean_factor(width)
        int* sums;
        std::uint16_t* wordSums;
        int lead, trail, output;
    };

    void Start(int len, std::size_t count);
    // One step of box k: the line `lead` in, the line `trail` out, and output line `output`
    // (when not before the start) written to `out`.
    void Step(Box& box, const BYTE* added, const BYTE* dropped, BYTE* out) const;
    BYTE* RingLine(int ring, int line) { return m_rings[ring].data() + Slot(line) * m_count; }
    std::size_t Slot(int line) const { return std::size_t(line % m_ringLines); }

    Box m_boxes[3]{};
    int m_len = 0;
    int m_ringLines = 0;
    std::size_t m_count = 0;
    std::vector<int> m_sums;
    // With AVX2 and boxes whose sums fit 16 bits: the sums in words, and the quotients of
    // every coverage.
    bool m_words = false;
    std::vector<std::uint16_t> m_wordSums;
    std::vector<WordQuotient> m_quotients;
    std::vector<BYTE> m_zeros;
    // The input lines' slots and the two boxes' outputs.
    std::vector<BYTE> m_rings[3];
    std::vector<const BYTE*> m_inputs;
};

template <class In, class Target, class Written>
void ThreeBoxSweep::Run(int len, std::size_t count, In&& in, Target&& target, Written&& written)
{
    Start(len, count);
    // The last line of its input that the second and third box can have: the output of the
    // box before it so far. The first box asks for its input as it goes.
    int ready[3] = {-1, -1, -1};
    Box& last = m_boxes[2];
    while (last.output < len) {
        // The furthest box that can step steps: a line of a ring is then overwritten only
        // after the box reading it has passed it by more than its width.
        int k = 2;
        while (k > 0 && m_boxes[k].lead < len && m_boxes[k].lead > ready[k])
            --k;
        Box& box = m_boxes[k];
        const BYTE* added = m_zeros.data();
        if (box.lead < len) {
            if (k == 0)
                m_inputs[Slot(box.lead)] = in(box.lead, RingLine(0, box.lead));
            added = k == 0 ? m_inputs[Slot(box.lead)] : RingLine(k, box.lead);
        }
        const BYTE* dropped = box.trail < 0 ? m_zeros.data()
                              : k == 0      ? m_inputs[Slot(box.trail)]
                                            : RingLine(k, box.trail);
        BYTE* out = nullptr;
        const int output = box.output;
        if (output >= 0)
            out = k == 2 ? target(output) : RingLine(k + 1, output);
        Step(box, added, dropped, out);
        if (output >= 0) {
            if (k == 2)
                written(output);
            else
                ready[k + 1] = output;
        }
    }
}
