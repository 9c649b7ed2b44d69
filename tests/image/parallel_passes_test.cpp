// Operations that share their lines out over the cores give the same bytes whatever the
// number of threads, and the bytes they always gave (pinned from the one-thread code).

#include <cmath>
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "image/DibImage.h"
#include "image/ops/unsharp_mask.h"
#include "platform/parallel_for.h"
#include "tests/image/ops_test_images.h"

using namespace ops_test;

namespace {

// One operation and what it must produce: run changes the image it is given in place, and expected
// is the digest of the image's bytes after a run on one thread. The digests belong to the size,
// the noise and the alpha setting together, so changing any of them means pinning new numbers.
struct Case {
    const char* name;
    bool alpha;
    std::function<BOOL(CDibImage&)> run;
    std::uint64_t expected;
};

// Big enough for many row pieces and column blocks.
constexpr int kWidth = 160, kHeight = 97;

// Builds a fresh noise image for each run, because the operation overwrites its input and a reused
// image would be processed twice. The worker count goes back to 0 before returning, so the setting
// does not reach later runs.
std::vector<BYTE> run_with_workers(const Case& c, int workers)
{
    SetParallelWorkerCount(workers);
    auto image = make_noise_rgb(kWidth, kHeight, c.alpha);
    // EXPECT and not ASSERT: googletest's fatal assertions return without a value, which a
    // function returning a vector cannot do.
    EXPECT_TRUE(c.run(*image));
    SetParallelWorkerCount(0);
    return bytes_of(*image);
}

// Runs each case on one thread first, holds that result against the pinned digest, then demands
// equal bytes from 3 workers and from the setting 0. A digest mismatch alone means the output
// itself changed; a mismatch in the later comparisons points to how the lines are shared out.
void check_cases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetParallelWorkerCount(1);
        auto image = make_noise_rgb(kWidth, kHeight, c.alpha);
        ASSERT_TRUE(c.run(*image));
        SetParallelWorkerCount(0);
        EXPECT_EQ(digest_of(*image), c.expected);
        const std::vector<BYTE> single = bytes_of(*image);
        EXPECT_EQ(run_with_workers(c, 3), single);
        EXPECT_EQ(run_with_workers(c, 0), single);
    }
}

// The two amounts h and v are separate, so a case can blur unevenly (3.5 and 2.5) or pass 0 for
// one of them. The cases pair method 0 with the recursive form and 1 with the run-length form.
BOOL gaussian(CDibImage& i, double h, double v, int method)
{
    return i.GaussianBlur(nullptr, nullptr, h, v, method);
}

// Everything but the radius is fixed, so the two unsharp cases reach their different paths by
// radius alone: 5 for the kernel, 12 for the boxes.
BOOL unsharp(CDibImage& i, double radius)
{
    return UnsharpMask(nullptr, &i, radius, 1.5, 4, 0, nullptr);
}

} // namespace

TEST(ParallelPasses, SeparableBlursKeepTheirBytes)
{
    check_cases({
        {"recursive Gaussian", false, [](CDibImage& i) { return gaussian(i, 3.5, 2.5, 0); }, 2316835494354601955ull},
        {"recursive Gaussian, alpha", true, [](CDibImage& i) { return gaussian(i, 6, 6, 0); }, 16886887712831175713ull},
        {"run-length Gaussian", false, [](CDibImage& i) { return gaussian(i, 3.5, 2.5, 1); }, 4193002578977132071ull},
        {"run-length Gaussian, whole radius", false,
         [](CDibImage& i) { return gaussian(i, 10, 10, 1); }, 11445136219628563820ull},
        {"run-length Gaussian, alpha", true, [](CDibImage& i) { return gaussian(i, 4, 0, 1); }, 15343860773908673748ull},
        {"unsharp mask, kernel", false, [](CDibImage& i) { return unsharp(i, 5); }, 10747286872182102884ull},
        {"unsharp mask, boxes, alpha", true, [](CDibImage& i) { return unsharp(i, 12); }, 228497274912707717ull},
    });
}

TEST(ParallelPasses, RotationKeepsItsBytes)
{
    // Returns a closure that holds degrees and smooth by value, since it runs inside check_cases,
    // after this call has ended. RotateByAngle takes radians: 10 degrees goes in as about 0.1745.
    const auto rotate = [](double degrees, BOOL smooth) {
        return [=](CDibImage& i) { return i.RotateByAngle(degrees * M_PI / 180, smooth); };
    };
    check_cases({
        {"smooth, 10 degrees", false, rotate(10, TRUE), 13850404615544758585ull},
        {"smooth, -33 degrees, alpha", true, rotate(-33, TRUE), 3650526225593145523ull},
        {"plain, 125 degrees, alpha", true, rotate(125, FALSE), 14428865119862040086ull},
        {"quarter turn", false, [](CDibImage& i) { return i.Rotate90(); }, 18303813215959807503ull},
        {"quarter turn back, alpha", true, [](CDibImage& i) { return i.Rotate270(); }, 2278081516392826992ull},
    });
}

TEST(ParallelPasses, KernelFiltersKeepTheirBytes)
{
    check_cases({
        {"vertical edges", false, [](CDibImage& i) { return i.FindVerticalEdges(); }, 17333459522804397750ull},
        {"7 x 7 blur", false, [](CDibImage& i) { return i.Blur(); }, 17481751682470249854ull},
        {"3 x 3 mean", false, [](CDibImage& i) { return i.MeanFilter(); }, 13059122684072877267ull},
        {"inverted Sobel edges", false, [](CDibImage& i) { return i.InvertedSobelEdges(); }, 18398188386241471792ull},
        {"sharpen 3 x 3", false, [](CDibImage& i) { return i.Sharpen(1, nullptr); }, 4050992640364548730ull},
        {"sharpen 5 x 5", false, [](CDibImage& i) { return i.Sharpen(2, nullptr); }, 10134770050776374075ull},
        {"detect edges 3 x 3", false, [](CDibImage& i) { return i.DetectEdges(1, nullptr); }, 3579143728029439892ull},
        {"emboss edges 7 x 7", false, [](CDibImage& i) { return i.EmbossEdges(4, nullptr); }, 46121437751641001ull},
        {"weighted blur 3 x 3", false, [](CDibImage& i) { return i.WeightedBlur(1, nullptr, 0); }, 16787497645320009037ull},
    });
}
