/*
 * Turns the directories of a TIFF into the pages of a PDF, written front to back in one pass.
 * Object numbers follow from the order of writing: info is 1, catalog 2, pages 3, and each page
 * then takes a block of six or eight. Since the pages object lists its children before they exist,
 * number_pages first walks the directories and works out where each block will begin. After that
 * each page is read into a PageImage and written by write_page, and the recorded file positions
 * become the cross-reference table. A failing step ends the work with its code, which fail also
 * puts into the caller's message.
 */
#include "formats/pdf/TiffToPdf.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "formats/pdf/TiffPdfSource.h"
#include "formats/pdf/pdf_run_length.h"
#include "formats/pdf/tiff_page_samples.h"

namespace {

// Some codes cover more than their object: kXObjectFailed is also returned when a page's pixels
// cannot be read, and kPagesFailed when numbering the pages, writing the cross-reference or
// closing the file fails.
enum WriteFailure {
    kXObjectLengthFailed = -10,
    kXObjectFailed = -11,
    kProcsetFailed = -12,
    kContentsFailed = -13,
    kPageFailed = -14,
    kPagesFailed = -15, // also the colour space
    kCatalogFailed = -16,
    kInfoFailed = -17,
};

// The default case serves kInfoFailed. The longest name has 27 characters, so the whole message
// takes 46 bytes with its terminator and fits the 64 that fail allows.
const char* failure_name(int code)
{
    switch (code) {
    case kXObjectLengthFailed:
        return "tiff_writePDFXObjectLength";
    case kXObjectFailed:
        return "tiff_writePDFXObject";
    case kProcsetFailed:
        return "tiff_writePDFProcsetObject";
    case kContentsFailed:
        return "tiff_writePDFContentsObject";
    case kPageFailed:
        return "tiff_writePDFPageObject";
    case kPagesFailed:
        return "tiff_writePDFPagesObject";
    case kCatalogFailed:
        return "tiff_writePDFCatalogObject";
    default:
        return "tiff_writePDFInfoObject";
    }
}

// Holds only while info and catalog are the two objects begun before the pages object; the catalog
// and every page refer to this number.
constexpr unsigned long kPagesObject = 3;

void progress(const char* text)
{
    std::fputs(text, stdout);
}

// Text of a PDF string: backslashes and parentheses escaped so any title stays one string.
std::string pdf_text(const char* text)
{
    std::string out;
    // A null text counts as empty, so callers may leave out any of the document's text fields.
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '\\' || *c == '(' || *c == ')')
            out += '\\';
        out += *c;
    }
    return out;
}

// The date is in local time; the result is empty when the local time cannot be found.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[64] = "";
    if (localtime_r(&now, &local))
        std::strftime(text, sizeof text, "%A, %B %d, %Y", &local);
    return text;
}

// How one page is drawn: its colour space and the bytes of its image.
struct PageImage {
    enum class Space { Gray, Rgb, Indexed } space = Space::Gray;
    bool fax = false; // CCITT group 3 or 4 data passed through
    // Goes out as the /K entry: -1 for group 4 data, 0 for group 3.
    int faxK = 0;
    int indexBits = 0; // bits of an index (at most 8) for the indexed space
    std::vector<uint8_t> data;
    // Filled for the indexed space only, three bytes per entry.
    std::vector<uint8_t> colourTable;
};

// Decides how many objects a page takes, so number_pages and read_page_image must both get their
// answer here; if they differed, the object numbers of later pages would be wrong. Colour is
// tested first. Grey pages of 2 bits or more that are not fax coded also count as Indexed, with a
// grey ramp as their table.
PageImage::Space page_space(const TiffPdfSource& source)
{
    if (source.IsColour())
        return PageImage::Space::Rgb;
    if (source.Compression() == COMPRESSION_CCITTFAX3 ||
        source.Compression() == COMPRESSION_CCITTFAX4 || source.BitsPerSample() < 2)
        return PageImage::Space::Gray;
    return PageImage::Space::Indexed;
}

bool read_fax_strips(TIFF* tiff, std::vector<uint8_t>& out)
{
    // The array belongs to libtiff and must not be freed.
    uint64_t* counts = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts) || !counts)
        return false;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_FILLORDER, &fillOrder);
    const uint32_t strips = TIFFNumberOfStrips(tiff);
    for (uint32_t strip = 0; strip < strips; ++strip) {
        std::vector<uint8_t> bytes(counts[strip]);
        const tmsize_t read = TIFFReadRawStrip(tiff, strip, bytes.data(), tmsize_t(bytes.size()));
        if (read < 0)
            return false;
        // The strip may yield fewer bytes than its count says, and only those read are kept.
        bytes.resize(std::size_t(read));
        // The PDF filter takes the high bit of each byte first, so data stored low bit first is
        // mirrored: 0x01 becomes 0x80.
        if (fillOrder == FILLORDER_LSB2MSB)
            TIFFReverseBits(bytes.data(), tmsize_t(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return true;
}

// Fax data is copied still coded. Other pages are decoded to one byte per sample, or three for
// colour, and run-length coded again.
bool read_page_image(const TiffPdfSource& source, PageImage& page)
{
    page.space = page_space(source);
    const uint16_t compression = source.Compression();
    if (!source.IsColour() &&
        (compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4)) {
        page.fax = true;
        page.faxK = compression == COMPRESSION_CCITTFAX4 ? -1 : 0;
        return read_fax_strips(source.Handle(), page.data);
    }
    std::vector<uint8_t> samples;
    // A 1-bit page has no colour table in the PDF, so its samples must already be grey values, 0
    // or 255.
    const bool read = source.IsColour()
                          ? read_page_rgb(source, samples)
                          : read_page_samples(source, BilevelSamples::AsGrey, samples);
    if (!read)
        return false;
    if (page.space == PageImage::Space::Indexed) {
        // Samples of 16 bits arrive cut to one byte, so an index never needs more than 8 bits.
        page.indexBits = std::min<int>(source.BitsPerSample(), 8);
        page.colourTable = page_colour_table(source, page.indexBits);
    }
    page.data = pdf_run_length_encode(samples.data(), samples.size());
    return true;
}

// Writes the file object by object, recording where each begins for the cross-reference.
class PdfWriter {
public:
    // The file stays the caller's to close; the writer only borrows it.
    explicit PdfWriter(std::FILE* file) : m_file(file) {}

    unsigned long BeginObject()
    {
        // The position is taken before the object's first byte is written, as the cross-reference
        // needs. Position n - 1 in the list belongs to object n, so the count after the push is
        // the new object's number.
        m_positions.push_back(std::ftell(m_file));
        const unsigned long number = m_positions.size();
        Print("%lu 0 obj\r", number);
        return number;
    }
    // The format goes through printf rules: a literal percent sign must be doubled, and outside
    // text must come in as an argument, never as the format.
    void Print(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        std::vfprintf(m_file, format, args);
        va_end(args);
    }
    void Write(const std::vector<uint8_t>& bytes)
    {
        std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    }
    // The error flag of the stream stays set once raised, so one check after a group of writes
    // covers them all.
    bool Failed() const { return std::ferror(m_file) != 0; }
    long Position() const { return std::ftell(m_file); }
    const std::vector<long>& Positions() const { return m_positions; }

private:
    std::FILE* m_file;
    std::vector<long> m_positions;
};

// The pointers are borrowed from the caller and may be null. The date is a string of its own
// because it may be built by today().
struct DocumentText {
    const char* creator;
    std::string creationDate;
    const char* author;
    const char* producer;
    const char* title;
    const char* subject;
    const char* keywords;
};

void write_info(PdfWriter& pdf, const DocumentText& text)
{
    // Must be the first object begun, as the trailer names object 1 as /Info.
    pdf.BeginObject();
    pdf.Print("<<\r");
    pdf.Print("/Creator (%s)\r", pdf_text(text.creator).c_str());
    pdf.Print("/CreationDate (%s)\r", pdf_text(text.creationDate.c_str()).c_str());
    pdf.Print("/Author (%s)\r", pdf_text(text.author).c_str());
    pdf.Print("/Producer (%s)\r", pdf_text(text.producer).c_str());
    pdf.Print("/Title (%s)\r", pdf_text(text.title).c_str());
    pdf.Print("/Subject (%s)\r", pdf_text(text.subject).c_str());
    pdf.Print("/Keywords (%s)\r", pdf_text(text.keywords).c_str());
    pdf.Print(">>\rendobj\r");
}

void write_catalog(PdfWriter& pdf)
{
    // Must be the second object begun, as the trailer names object 2 as /Root.
    pdf.BeginObject();
    pdf.Print("<<\r/Type /Catalog\r/Pages %lu 0 R\r>>\rendobj\r", kPagesObject);
}

void write_pages(PdfWriter& pdf, const std::vector<unsigned long>& pageObjects)
{
    pdf.BeginObject();
    // Needs at least one page, since front() on an empty list is undefined; write_document checks
    // this first.
    pdf.Print("<<\r/Type /Pages\r/Kids [%lu 0 R ", pageObjects.front());
    for (std::size_t i = 1; i < pageObjects.size(); ++i)
        pdf.Print("%ld 0 R ", long(pageObjects[i]));
    // The empty MediaBox is only an inherited default, and every page object overrides it with its
    // own.
    pdf.Print("]\r/Count %lu\r/MediaBox [0 0 %ld %ld]\r>>\rendobj\r",
              (unsigned long)pageObjects.size(), 0L, 0L);
}

// The objects of one page from number `first` on; 0 when written, else the failure code.
int write_page(PdfWriter& pdf, const TiffPdfSource& source, const PageImage& image,
               unsigned long first)
{
    const auto directory = static_cast<unsigned long>(source.CurrentDirectory());
    // Pixels become points of 1/72 inch: 1700 x 2200 pixels at 200 dpi give a page of 612 x 792.
    const long width = long(source.Width() * 72.0 / source.XResolution());
    const long height = long(source.Height() * 72.0 / source.YResolution() + 0.5);

    std::printf("Writing PDF page %i object.\n", int(directory));
    // The objects must be begun in the order that the references assume. With `first` 4, the page
    // is 4, its contents 5, the procset 6, the image 7, the image length 8 and the colour space 9;
    // an indexed page adds its table as 10 and the table's length as 11.
    pdf.BeginObject();
    pdf.Print("<<\r/Type /Page\r/Parent %lu 0 R\r/MediaBox [0 0 %ld %ld]\r", kPagesObject, width,
              height);
    pdf.Print("/Resources\r<<\r/XObject << /Im%lu %lu 0 R >>\r/ProcSet %lu 0 R \r>>\r", directory,
              first + 3, first + 2);
    pdf.Print("/Contents [%lu 0 R]\r>>\rendobj\r", first + 1);
    if (pdf.Failed())
        return kPageFailed;

    progress("Writing PDF contents object.\n");
    char contents[160];
    // An image is drawn into a unit square, so the cm matrix stretches it to the page size with
    // its corner at the origin.
    const int length =
        std::snprintf(contents, sizeof contents, "q\r%ld 0 0 %ld %ld %ld cm\r/Im%lu Do\rQ\r", width,
                      height, 0L, 0L, directory);
    pdf.BeginObject();
    // The last carriage return is the line end before endstream and is not counted. For a 612 x
    // 792 page of directory 0 the text has 31 characters and /Length says 30.
    pdf.Print("<<\r/Length %i\r>>\rstream\r\n%sendstream\rendobj\r", length - 1, contents);
    if (pdf.Failed())
        return kContentsFailed;

    progress("Writing PDF procset object.\n");
    pdf.BeginObject();
    pdf.Print(source.IsColour() ? "[ /PDF /ImageC ]\r" : "[ /PDF /ImageI ]\r");
    pdf.Print("endobj\r");
    if (pdf.Failed())
        return kProcsetFailed;

    progress("Writing PDF XObject object.\n");
    pdf.BeginObject();
    pdf.Print("<<\r/Type /XObject\r/Subtype /Image\r/Name /Im%lu\r", directory);
    if (image.fax) {
        pdf.Print("/Filter /CCITTFaxDecode\r");
        pdf.Print("/DecodeParms << /K %i /Columns %ld /Rows %ld >>\r", image.faxK,
                  long(source.Width()), long(source.Height()));
    } else {
        // Every page that is not fax data is written run-length coded, whatever its
        // compression in the TIFF, and declared so.
        pdf.Print("/Filter /RunLengthDecode\r");
    }
    // Outside fax data every sample fills a whole byte, even on a page of 1-bit or 4-bit samples,
    // so the component size is 8 and not the TIFF's own depth.
    pdf.Print("/ColorSpace %lu 0 R\r/Width %lu\r/Height %lu\r/BitsPerComponent %d\r", first + 5,
              (unsigned long)source.Width(), (unsigned long)source.Height(), image.fax ? 1 : 8);
    // The length is given by reference to the object that follows this one, and leaves out the
    // carriage return written before endstream.
    pdf.Print("/Length %lu 0 R\r>>\rstream\r\n", first + 4);
    pdf.Write(image.data);
    pdf.Print("\rendstream\rendobj\r");
    if (pdf.Failed())
        return kXObjectFailed;

    progress("Writing PDF XObject Length object.\n");
    pdf.BeginObject();
    pdf.Print("%lu\rendobj\r", (unsigned long)image.data.size());
    if (pdf.Failed())
        return kXObjectLengthFailed;

    progress("Writing PDF Color Space object.\n");
    pdf.BeginObject();
    switch (image.space) {
    case PageImage::Space::Gray:
        pdf.Print("/DeviceGray\rendobj\r");
        break;
    case PageImage::Space::Rgb:
        pdf.Print("/DeviceRGB\rendobj\r");
        break;
    case PageImage::Space::Indexed: {
        // The PDF wants the highest index and not the count: a 4-bit page has 48 table bytes, so
        // 16 entries and the number 15.
        const unsigned long entries = image.colourTable.size() / 3;
        pdf.Print("[ /Indexed /DeviceRGB %lu %lu 0 R ]\rendobj\r", entries - 1, first + 6);
        progress("Writing PDF Color Space info.\n");
        // These two extra objects are why number_pages steps by 8 after an indexed page.
        pdf.BeginObject();
        pdf.Print("<<\r/Length %lu 0 R\n>>\rstream\r\n", first + 7);
        pdf.Write(image.colourTable);
        pdf.Print("\rendstream\rendobj\r");
        pdf.BeginObject();
        pdf.Print("%lu\rendobj\r", (unsigned long)image.colourTable.size());
        break;
    }
    }
    return pdf.Failed() ? kPagesFailed : 0;
}

void write_cross_reference(PdfWriter& pdf)
{
    progress("Writing PDF Xref object.\n");
    // Taken before the keyword is written, since startxref must point at it.
    const long xref = pdf.Position();
    // One more than the objects written, for the free entry 0: a single grey page makes 9 objects
    // and a size of 10.
    const unsigned long size = pdf.Positions().size() + 1;
    pdf.Print("xref\r0 %lu\r0000000000 65535 f \r", size);
    // Readers find entries by multiplying, so each must be exactly 20 bytes long; the space before
    // the carriage return is part of that.
    for (long position : pdf.Positions())
        pdf.Print("%010lu 00000 n \r", (unsigned long)position);
    pdf.Print("trailer\r<<\r/Size %lu\r/Root %lu 0 R\r/Info %lu 0 R\r>>\r", size, 2UL, 1UL);
    pdf.Print("startxref\r%lu\r%%%%EOF\r", (unsigned long)xref);
}

// Object numbers of each page's first object, from 4 on.
bool number_pages(TiffPdfSource& source, std::vector<unsigned long>& firsts)
{
    // Only the tags are needed here, no pixels. A grey page, an indexed page and a colour page
    // begin at 4, 10 and 18.
    unsigned long next = kPagesObject + 1;
    for (int page = 0; page < source.DirectoryCount(); ++page) {
        if (!source.SelectDirectory(page))
            return false;
        firsts.push_back(next);
        next += page_space(source) == PageImage::Space::Indexed ? 8 : 6;
    }
    // Goes back to the first directory, where write_document starts its loop.
    return source.SelectDirectory(0);
}

int fail(char* message, int code)
{
    // The message is optional, but when given must have room for 64 characters.
    if (message)
        std::snprintf(message, 64, "Error in function %s", failure_name(code));
    return code;
}

int write_document(PdfWriter& pdf, TiffPdfSource& source, const DocumentText& text, char* message)
{
    progress("Writing PDF Header.\n");
    // Must open the file. From here the order of info, catalog, pages object and page blocks has
    // to stay as it is, or the fixed and precomputed numbers no longer match.
    pdf.Print("%%PDF-1.2\r");
    write_info(pdf, text);
    if (pdf.Failed())
        return fail(message, kInfoFailed);
    progress("Writing PDF catalog object.\n");
    write_catalog(pdf);
    if (pdf.Failed())
        return fail(message, kCatalogFailed);
    std::vector<unsigned long> firsts;
    if (!number_pages(source, firsts) || firsts.empty())
        return fail(message, kPagesFailed);
    progress("Writing PDF pages object.\n");
    write_pages(pdf, firsts);
    if (pdf.Failed())
        return fail(message, kPagesFailed);
    for (int page = 0; page < int(firsts.size()); ++page) {
        if (page != source.CurrentDirectory() && !source.SelectDirectory(page))
            return fail(message, kPageFailed);
        // A new image for each page: read_fax_strips appends to the data, so leftovers from the
        // page before would be written again.
        PageImage image;
        if (!read_page_image(source, image))
            return fail(message, kXObjectFailed);
        if (const int code = write_page(pdf, source, image, firsts[std::size_t(page)]))
            return fail(message, code);
    }
    write_cross_reference(pdf);
    return pdf.Failed() ? fail(message, kPagesFailed) : 1;
}

} // namespace

int convertTiffToPdf(char* message, const char* tiffPath, const char* pdfPath, const char* creator,
                     const char* creationDate, const char* author, const char* producer,
                     const char* title, const char* subject, const char* keywords)
{
    TiffPdfSource source;
    if (!tiffPath || !source.Open(tiffPath)) {
        if (message)
            std::strcpy(message, "Unable to open file.");
        return -1;
    }
    progress("Opended Image!\n");
    // Tested before the output file is created, so a refused TIFF neither leaves a PDF behind nor
    // overwrites one.
    if (source.Photometric() == PHOTOMETRIC_SEPARATED) {
        if (message)
            std::strcpy(message, "CMYK File Format not accepted");
        return 0;
    }
    std::string outputPath;
    if (pdfPath) {
        outputPath = pdfPath;
    } else {
        outputPath = tiffPath;
        // The dot stays: "scan.tif" becomes "scan." and then "scan.pdf". A path shorter than three
        // characters becomes just "pdf".
        outputPath.resize(outputPath.size() >= 3 ? outputPath.size() - 3 : 0);
        outputPath += "pdf";
    }
    std::FILE* file = std::fopen(outputPath.c_str(), "wb");
    if (!file) {
        if (message)
            std::strcpy(message, "Unable to open file.");
        return -1;
    }
    const DocumentText text{creator, creationDate ? std::string(creationDate) : today(),
                            author,  producer,
                            title,   subject,
                            keywords};
    PdfWriter pdf(file);
    int result = write_document(pdf, source, text, message);
    // Buffered bytes may reach the disk only now, so a failing close turns success into an error;
    // a code from an earlier failure is kept.
    if (std::fclose(file) != 0 && result == 1)
        result = fail(message, kPagesFailed);
    return result;
}
