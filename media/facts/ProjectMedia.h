// The media layer's answers to the recording model (IProjectMedia): stream
// lengths from the media facts. PlugProjectMedia installs them in the
// project's host services. Tests: tests/test_project_media.cpp.
#pragma once

#include <interfaces/HostServices.h>

class CProjectMedia : public IProjectMedia
{
public:
    LONGLONG GetStreamLength(LPCWSTR path) override;
};

// Plugs the one instance in unless another is plugged already.
void PlugProjectMedia();
