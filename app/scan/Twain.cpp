#include "app/scan/Twain.h"

#include <cstring>

namespace {

// A page larger than this is refused before anything is allocated.
constexpr long long kMaxFrameBytes = 1LL << 30;
constexpr int kMaxPixelsPerLine = 100000;

int Channels(const ScanParameters& p)
{
    return p.format == ScanFrameFormat::Rgb ? 3 : 1;
}

} // namespace

bool ScanFrameIsSupported(const ScanParameters& p)
{
    if (p.format == ScanFrameFormat::Other || !p.lastFrame)
        return false;
    if (!(p.depth == 8 || p.depth == 16 || (p.depth == 1 && p.format == ScanFrameFormat::Gray)))
        return false;
    if (p.pixelsPerLine <= 0 || p.pixelsPerLine > kMaxPixelsPerLine || p.lines <= 0)
        return false;
    const long long needed = (static_cast<long long>(p.pixelsPerLine) * Channels(p) * p.depth + 7) / 8;
    return p.bytesPerLine >= needed &&
           static_cast<long long>(p.bytesPerLine) * p.lines <= kMaxFrameBytes;
}

HGLOBAL ScanFrameToDib(const ScanParameters& p, const std::vector<BYTE>& data)
{
    if (!ScanFrameIsSupported(p) ||
        data.size() < static_cast<std::size_t>(p.bytesPerLine) * std::size_t(p.lines))
        return nullptr;
    const bool rgb = p.format == ScanFrameFormat::Rgb;
    const WORD bits = rgb ? 24 : p.depth == 1 ? 1 : 8;
    const int colours = rgb ? 0 : 1 << bits;
    const std::size_t stride = ((std::size_t(p.pixelsPerLine) * bits + 31) / 32) * 4;
    const std::size_t header = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    HGLOBAL dib = GlobalAlloc(GHND, header + stride * std::size_t(p.lines));
    if (!dib)
        return nullptr;
    auto* bytes = static_cast<BYTE*>(GlobalLock(dib));
    auto* info = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
    info->biSize = sizeof(BITMAPINFOHEADER);
    info->biWidth = p.pixelsPerLine;
    info->biHeight = p.lines;
    info->biPlanes = 1;
    info->biBitCount = bits;
    info->biCompression = BI_RGB;
    info->biSizeImage = DWORD(stride * std::size_t(p.lines));
    auto* table = reinterpret_cast<RGBQUAD*>(bytes + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < colours; ++i) {
        // A 1-bit frame marks black with 1.
        const BYTE grey = bits == 1 ? BYTE(i ? 0 : 255) : BYTE(i);
        table[i] = {grey, grey, grey, 0};
    }
    BYTE* rows = bytes + header;
    const int sampleBytes = p.depth == 16 ? 2 : 1;
    for (int y = 0; y < p.lines; ++y) {
        const BYTE* src = data.data() + std::size_t(y) * std::size_t(p.bytesPerLine);
        BYTE* dst = rows + std::size_t(p.lines - 1 - y) * stride; // bottom-up
        if (bits == 1) {
            std::memcpy(dst, src, (std::size_t(p.pixelsPerLine) + 7) / 8);
            continue;
        }
        for (int x = 0; x < p.pixelsPerLine; ++x) {
            // 16-bit samples are in the machine's byte order; their high byte is kept.
            const auto sample = [&](int c) {
                const BYTE* s = src + (std::size_t(x) * Channels(p) + c) * sampleBytes;
                if (sampleBytes == 1)
                    return s[0];
                uint16_t v;
                std::memcpy(&v, s, 2);
                return BYTE(v >> 8);
            };
            if (rgb) {
                dst[3 * x] = sample(2);
                dst[3 * x + 1] = sample(1);
                dst[3 * x + 2] = sample(0);
            } else {
                dst[x] = sample(0);
            }
        }
    }
    GlobalUnlock(dib);
    return dib;
}

CTwain::CTwain(std::unique_ptr<ScanBackend> backend) : m_backend(std::move(backend)) {}

CTwain::~CTwain()
{
    ReleaseSourceManager();
}

BOOL CTwain::InitSourceManager()
{
    if (!m_loaded && m_backend)
        m_loaded = m_backend->Init();
    return m_loaded;
}

void CTwain::ReleaseSourceManager()
{
    if (!m_loaded)
        return;
    CloseDataSource();
    m_backend->Exit();
    m_loaded = FALSE;
}

BOOL CTwain::ChooseSource()
{
    if (!m_loaded || !chooseSource)
        return m_sourceSelected;
    const std::vector<std::string> devices = m_backend->Devices();
    if (devices.empty()) {
        OnNoScanner();
        return m_sourceSelected;
    }
    const int choice = chooseSource(devices);
    if (choice >= 0 && choice < int(devices.size())) {
        CloseDataSource();
        m_source = devices[std::size_t(choice)];
        m_sourceSelected = TRUE;
    }
    return m_sourceSelected;
}

BOOL CTwain::OpenDataSource()
{
    if (!m_sourceOpen && m_loaded && m_sourceSelected)
        m_sourceOpen = m_backend->Open(m_source);
    return m_sourceOpen;
}

void CTwain::CloseDataSource()
{
    if (m_sourceOpen)
        m_backend->Close();
    m_sourceOpen = FALSE;
}

HGLOBAL CTwain::TransferNativeImage(bool& failed)
{
    ScanParameters parameters;
    // Parameters that cannot be read end the run: the loop must not spin on them.
    if (!m_backend->GetParameters(parameters)) {
        failed = true;
        return nullptr;
    }
    const bool supported = ScanFrameIsSupported(parameters);
    std::vector<BYTE> data;
    if (supported)
        data.reserve(std::size_t(parameters.bytesPerLine) * std::size_t(parameters.lines));
    BYTE chunk[32768];
    for (;;) {
        int length = 0;
        const ScanStatus status = m_backend->Read(chunk, int(sizeof chunk), &length);
        if (status == ScanStatus::Eof)
            break;
        if (status != ScanStatus::Good) {
            failed = true;
            return nullptr;
        }
        // An unsupported frame is read to its end and dropped, so later pages still come.
        if (supported && data.size() + std::size_t(length) <= data.capacity())
            data.insert(data.end(), chunk, chunk + length);
    }
    return supported ? ScanFrameToDib(parameters, data) : nullptr;
}

BOOL CTwain::AcquireImages(int count)
{
    if (!OpenDataSource())
        return FALSE;
    ScanSettings settings;
    if (askSettings && !askSettings(settings))
        return FALSE;
    m_backend->SetMode(settings.mode);
    m_backend->SetResolution(settings.resolution);
    if (!settings.source.empty())
        m_backend->SetSource(settings.source);
    const bool feeder = m_backend->UsesFeeder();
    int pages = 0;
    while (count < 0 || pages < count) {
        if (m_backend->Start() != ScanStatus::Good)
            break; // the feeder is empty, or the scanner failed: pending pages are dropped
        bool failed = false;
        HGLOBAL dib = TransferNativeImage(failed);
        if (dib) {
            OnScannedImage(dib);
            GlobalFree(dib);
        } else if (!failed) {
            OnUnsupportedFrame();
        }
        ++pages;
        if (failed || !feeder)
            break;
    }
    m_backend->Cancel();
    return TRUE;
}
