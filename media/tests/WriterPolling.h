// The production's progress window as the writer tests script it.
// Tests: tests/test_wm_profiles.cpp, tests/test_file_writer.cpp.
#pragma once

#include <media/QVXDSFileWriter.h>

#include <platform/com/ComPtr.h>

#include <chrono>
#include <thread>
#include <vector>

namespace tavex::media::testing {

// The production's progress window as it polls: the position and the
// duration at each tick, the graph's events drained without waiting, and
// StopWriting once the graph reports its end.
struct PolledWrite {
    std::vector<REFERENCE_TIME> positions;
    LONGLONG duration = -1;
    LONG endCode = 0;
};

inline PolledWrite PollUntilTheEnd(QVXDSFileWriter& writer, int tickMs)
{
    PolledWrite polled;
    CComPtr<IGraphBuilder> graph;
    writer.GetFilterGraph(&graph);
    CComQIPtr<IMediaEvent> events(graph.p);
    for (int tick = 0; events && tick < 60000 / tickMs && !polled.endCode; ++tick) {
        REFERENCE_TIME position = -1;
        if (writer.GetWritePosition(&position) == S_OK)
            polled.positions.push_back(position);
        polled.duration = writer.GetDuration();
        LONG code = 0;
        LONG_PTR a = 0, b = 0;
        while (events->GetEvent(&code, &a, &b, 0) == S_OK) {
            events->FreeEventParams(code, a, b);
            if (code == EC_COMPLETE || code == EC_USERABORT || code == EC_ERRORABORT)
                polled.endCode = code;
        }
        if (!polled.endCode)
            std::this_thread::sleep_for(std::chrono::milliseconds(tickMs));
    }
    // The last tick before the window closes.
    REFERENCE_TIME last = -1;
    if (writer.GetWritePosition(&last) == S_OK)
        polled.positions.push_back(last);
    writer.StopWriting();
    return polled;
}

} // namespace tavex::media::testing
