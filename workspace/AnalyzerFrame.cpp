#include <workspace/AnalyzerFrame.h>

std::unique_ptr<CModeFrame> MakeAnalyzerFrame(const CModeFrameContext& context)
{
    return std::make_unique<CAnalyzerFrame>(context.host, context.layout);
}
