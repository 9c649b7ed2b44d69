/*
 * Builds, searches and frees the program's one list of gradients. Loading first appends the
 * generated entries, then turns each resource's text into a record with a chain of segments and
 * inserts it by name. That order matters, because insertion skips the leading positions reserved
 * for the generated entries. The list holds plain pointers, and gradients_free_all frees the
 * records behind them, so pointers obtained from a lookup end with the list.
 */
#include "tools/gradients.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/settings/profile.h"
#include "image/DibImage.h"
#include "res/gradient_resources.h"

GradientList* gradients_list = nullptr;
// Counts what gradient_insert adds; the generated entries are appended directly and are not
// included.
int num_gradients = 0;
int current_gradient_index = 0;

namespace {

constexpr std::size_t kMaxLine = 1024;

// The order must match the GRADIENT_ index constants, since the preview code picks the colours to
// fill in by list index.
const char* const kGeneratedNames[GRADIENT_GENERATED_COUNT] = {
    "FG to BG (RGB)", "FG to BG (HSV)", "FG to Transparent", "Black to White"};

// Reads lines out of resource text without passing its end.
class LineReader {
public:
    // Keeps only the pointer, so the text must outlive the reader.
    LineReader(const char* text, std::size_t size) : m_text(text), m_size(size) {}

    // The next line without its line feed, at most kMaxLine characters kept; empty past the
    // end.
    std::string next()
    {
        // A null character ends a line just as a line feed does.
        std::size_t end = m_pos;
        while (end < m_size && m_text[end] != '\n' && m_text[end] != '\0')
            ++end;
        std::string line(m_text + m_pos, std::min(end - m_pos, kMaxLine));
        // Moves on from the line's real end, so whatever exceeds kMaxLine is dropped and does not
        // turn up as the next line.
        m_pos = end < m_size ? end + 1 : end;
        return line;
    }

private:
    const char* m_text;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// The numbers go straight into the segment, in the order left, middle, right, left colour, right
// colour. The two types are taken over only when all 13 fields were read; an empty line leaves the
// segment at its defaults.
void read_segment_line(const std::string& line, GradientSegment* segment)
{
    int blendType = 0, colorType = 0;
    double* l = segment->left_color;
    double* r = segment->right_color;
    const int fields = std::sscanf(line.c_str(), "%lf%lf%lf%lf%lf%lf%lf%lf%lf%lf%lf%d%d",
                                   &segment->left, &segment->middle, &segment->right, &l[0],
                                   &l[1], &l[2], &l[3], &r[0], &r[1], &r[2], &r[3], &blendType,
                                   &colorType);
    if (fields == 13) {
        segment->blend_type = blendType;
        segment->color_type = colorType;
    }
}

// The new segment's defaults already form a linear black to white ramp over 0..1. That is what the
// Black to White entry shows; the other three get their colours when they are drawn.
GradientRecord* generated_gradient(const char* name)
{
    GradientRecord* gradient = gradient_new();
    gradient->name = name;
    gradient->segments = gradient_segment_new();
    return gradient;
}

// The gradient itself is skipped by pointer, so its own entry in the list is no clash. The list
// must exist.
bool name_taken(const GradientRecord* gradient, const std::string& name)
{
    for (POSITION p = gradients_list->GetHeadPosition(); p;) {
        const GradientRecord* other = gradients_list->GetNext(p);
        if (other != gradient && other->name == name)
            return true;
    }
    return false;
}

} // namespace

void gradients_load_all()
{
    // A second load starts from nothing, with the count back at zero.
    if (gradients_list)
        gradients_free_all();
    gradients_list = new GradientList;
    // The stored index is not compared with the list here; gradient_get returns null for one past
    // the end.
    current_gradient_index = GetProfileInt("gradient", "index", 0);
    for (const char* name : kGeneratedNames)
        gradients_list->AddTail(generated_gradient(name));
    for (const char* name : kGradientResourceNames)
        gradient_load_resource(name);
}

// The index of the current gradient is left as it is.
void gradients_free_all()
{
    if (gradients_list) {
        for (POSITION p = gradients_list->GetHeadPosition(); p;)
            gradient_free(gradients_list->GetNext(p));
        delete gradients_list;
    }
    gradients_list = nullptr;
    num_gradients = 0;
}

void gradient_load_resource(const char* name)
{
    const char* text = FindGradientResource(name);
    if (!text)
        return;
    if (GradientRecord* gradient = gradient_read_text(text, std::strlen(text)))
        gradient_insert(gradient);
}

GradientRecord* gradient_read_text(const char* text, std::size_t size)
{
    LineReader reader(text, size);
    const std::string name = reader.next();
    if (name.empty())
        return nullptr;
    // The checks on name and count come before the record is created, so a refusal has nothing to
    // free. A count line that does not start with a number reads as 0 and is refused too.
    const std::string countLine = reader.next();
    if (countLine.empty())
        return nullptr;
    const int count = std::atoi(countLine.c_str());
    if (count <= 0)
        return nullptr;

    GradientRecord* gradient = gradient_new();
    gradient->name = name;
    GradientSegment* last = nullptr;
    // The count alone decides how many segments are made. When the text runs out early, the
    // remaining ones keep their default values.
    for (int i = 0; i < count; ++i) {
        GradientSegment* segment = gradient_segment_new();
        if (last) {
            last->next = segment;
            segment->prev = last;
        } else {
            gradient->segments = segment;
        }
        last = segment;
        read_segment_line(reader.next(), segment);
    }
    return gradient;
}

GradientRecord* gradient_new()
{
    return new GradientRecord;
}

// The last hit points into the segment chain and is not freed separately.
void gradient_free(GradientRecord* gradient)
{
    if (!gradient)
        return;
    gradient_segments_free(gradient->segments);
    delete gradient->preview;
    delete gradient;
}

GradientSegment* gradient_segment_new()
{
    return new GradientSegment;
}

void gradient_segments_free(GradientSegment* first)
{
    while (first) {
        // The link has to be read before its segment is deleted.
        GradientSegment* next = first->next;
        delete first;
        first = next;
    }
}

// The list takes over the record. With "B" and "D" at indexes 4 and 5, "C" stops at "D", goes in
// before it and returns 5. A record whose name equals an existing one lands in front of it.
int gradient_insert(GradientRecord* gradient)
{
    if (!gradients_list)
        gradients_list = new GradientList;
    int index = 0;
    POSITION p = gradients_list->GetHeadPosition();
    for (; p; gradients_list->GetNext(p), ++index)
        if (index >= GRADIENT_GENERATED_COUNT &&
            std::strcmp(gradients_list->GetAt(p)->name.c_str(), gradient->name.c_str()) >= 0)
            break;
    if (p)
        gradients_list->InsertBefore(p, gradient);
    else
        gradients_list->AddTail(gradient);
    ++num_gradients;
    return index;
}

GradientRecord* gradient_get(const GradientList* list, int index)
{
    if (!list || index < 0)
        return nullptr;
    POSITION p = list->FindIndex(index);
    return p ? list->GetAt(p) : nullptr;
}

GradientRecord* gradient_find_by_name(const GradientList* list, const char* name)
{
    if (!list)
        return nullptr;
    for (POSITION p = list->GetHeadPosition(); p;) {
        GradientRecord* gradient = list->GetNext(p);
        if (gradient->name == name)
            return gradient;
    }
    return nullptr;
}

// Compares pointers, not names, so records of the same name are told apart.
int gradient_index_of(const GradientList* list, const GradientRecord* gradient)
{
    if (!list)
        return -1;
    int index = 0;
    for (POSITION p = list->GetHeadPosition(); p; ++index)
        if (list->GetNext(p) == gradient)
            return index;
    return -1;
}

std::string gradients_get_name_list()
{
    std::string names;
    if (gradients_list)
        for (POSITION p = gradients_list->GetHeadPosition(); p;)
            names += gradients_list->GetNext(p)->name + ";";
    return names;
}

void gradient_make_name_unique(GradientRecord* gradient)
{
    if (!gradients_list || !name_taken(gradient, gradient->name))
        return;
    // A name ending in "#n" counts on from n; any other gets "#2", "#3", ...
    std::string stem = gradient->name;
    // "Sky#7" splits into the stem "Sky" and n = 7, so the first candidate is "Sky#8". Plain "Sky"
    // keeps n = 1 and tries "Sky#2". A name that ends in a bare "#", or has other characters after
    // it, is kept whole as the stem.
    int n = 1;
    const std::size_t hash = stem.rfind('#');
    if (hash != std::string::npos && hash + 1 < stem.size() &&
        stem.find_first_not_of("0123456789", hash + 1) == std::string::npos) {
        n = std::atoi(stem.c_str() + hash + 1);
        stem.resize(hash);
    }
    std::string name = stem + "#" + std::to_string(n + 1);
    for (POSITION p = gradients_list->GetHeadPosition(); p;) {
        const GradientRecord* other = gradients_list->GetNext(p);
        if (other != gradient && other->name == name)
            name = stem + "#" + std::to_string(++n + 1);
    }
    gradient->name = name;
}
