// Scanning through SANE.

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>

#include "app/scan/ScanBackend.h"

namespace {

ScanStatus StatusOf(SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_GOOD: return ScanStatus::Good;
    case SANE_STATUS_EOF: return ScanStatus::Eof;
    case SANE_STATUS_NO_DOCS: return ScanStatus::NoDocuments;
    default: return ScanStatus::Failed;
    }
}

class SaneBackend : public ScanBackend {
public:
    ~SaneBackend() override
    {
        Close();
        Exit();
    }
    bool Init() override
    {
        SANE_Int version = 0;
        m_started = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
        return m_started;
    }
    void Exit() override
    {
        if (m_started)
            sane_exit();
        m_started = false;
    }
    std::vector<std::string> Devices() override
    {
        std::vector<std::string> names;
        const SANE_Device** list = nullptr;
        if (!m_started || sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list)
            return names;
        for (int i = 0; list[i]; ++i)
            names.emplace_back(list[i]->name);
        return names;
    }
    bool Open(const std::string& device) override
    {
        Close();
        return m_started && sane_open(device.c_str(), &m_handle) == SANE_STATUS_GOOD;
    }
    void Close() override
    {
        if (m_handle)
            sane_close(m_handle);
        m_handle = nullptr;
    }
    bool SetMode(const std::string& mode) override
    {
        return SetText(SANE_NAME_SCAN_MODE, mode);
    }
    bool SetSource(const std::string& source) override
    {
        return SetText(SANE_NAME_SCAN_SOURCE, source);
    }
    bool SetText(const char* name, const std::string& text)
    {
        const int option = FindOption(name, SANE_TYPE_STRING);
        if (option < 0)
            return false;
        std::vector<char> value(text.begin(), text.end());
        value.resize(std::max<std::size_t>(value.size() + 1, 256), 0);
        return sane_control_option(m_handle, option, SANE_ACTION_SET_VALUE, value.data(),
                                   nullptr) == SANE_STATUS_GOOD;
    }
    bool SetResolution(int dpi) override
    {
        int option = FindOption(SANE_NAME_SCAN_RESOLUTION, SANE_TYPE_INT);
        if (option >= 0) {
            SANE_Int value = dpi;
            return sane_control_option(m_handle, option, SANE_ACTION_SET_VALUE, &value,
                                       nullptr) == SANE_STATUS_GOOD;
        }
        option = FindOption(SANE_NAME_SCAN_RESOLUTION, SANE_TYPE_FIXED);
        if (option < 0)
            return false;
        SANE_Fixed value = SANE_FIX(dpi);
        return sane_control_option(m_handle, option, SANE_ACTION_SET_VALUE, &value, nullptr) ==
               SANE_STATUS_GOOD;
    }
    bool UsesFeeder() override
    {
        const int option = FindOption(SANE_NAME_SCAN_SOURCE, SANE_TYPE_STRING);
        if (option < 0)
            return false;
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, option);
        std::vector<char> value(std::size_t(std::max(d->size, 1)) + 1, 0);
        if (sane_control_option(m_handle, option, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
            SANE_STATUS_GOOD)
            return false;
        const std::string source(value.data());
        return source.find("Feeder") != std::string::npos || source.find("ADF") != std::string::npos;
    }
    ScanStatus Start() override { return m_handle ? StatusOf(sane_start(m_handle)) : ScanStatus::Failed; }
    bool GetParameters(ScanParameters& out) override
    {
        SANE_Parameters p{};
        if (!m_handle || sane_get_parameters(m_handle, &p) != SANE_STATUS_GOOD)
            return false;
        out.format = p.format == SANE_FRAME_GRAY  ? ScanFrameFormat::Gray
                     : p.format == SANE_FRAME_RGB ? ScanFrameFormat::Rgb
                                                  : ScanFrameFormat::Other;
        out.lastFrame = p.last_frame;
        out.bytesPerLine = p.bytes_per_line;
        out.pixelsPerLine = p.pixels_per_line;
        out.lines = p.lines;
        out.depth = p.depth;
        return true;
    }
    ScanStatus Read(BYTE* data, int size, int* length) override
    {
        SANE_Int got = 0;
        const ScanStatus status =
            m_handle ? StatusOf(sane_read(m_handle, data, size, &got)) : ScanStatus::Failed;
        *length = got;
        return status;
    }
    void Cancel() override
    {
        if (m_handle)
            sane_cancel(m_handle);
    }

private:
    int FindOption(const char* name, SANE_Value_Type type)
    {
        if (!m_handle)
            return -1;
        for (int i = 1;; ++i) {
            const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i);
            if (!d)
                return -1;
            if (d->name && std::strcmp(d->name, name) == 0 && d->type == type &&
                SANE_OPTION_IS_SETTABLE(d->cap) && SANE_OPTION_IS_ACTIVE(d->cap))
                return i;
        }
    }

    bool m_started = false;
    SANE_Handle m_handle = nullptr;
};

} // namespace

std::unique_ptr<ScanBackend> NewSaneBackend()
{
    return std::make_unique<SaneBackend>();
}
