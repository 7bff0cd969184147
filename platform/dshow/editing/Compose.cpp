#include <platform/dshow/editing/Compose_p.h>

#include <cstring>

namespace tavex::dshow::editing {

namespace {

class CBlankComposer final : public Composer
{
public:
    void Video(REFERENCE_TIME, BYTE* data, LONG size) override { std::memset(data, 0, std::size_t(size)); }
    void Audio(LONGLONG, LONGLONG, BYTE*) override {}
};

} // namespace

std::unique_ptr<Composer> MakeComposer(CTimelineNode*, const AM_MEDIA_TYPE&)
{
    return std::make_unique<CBlankComposer>();
}

} // namespace tavex::dshow::editing
