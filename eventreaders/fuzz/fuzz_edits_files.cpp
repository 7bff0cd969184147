// The marker and task edits files of a recording from another machine, read
// as the host hands the stream its modified-data folder, and then every
// event handed out. The first byte chooses markers (even) or tasks (odd);
// the rest is the file.
#include <eventreaders/CTavexMarkerStream.h>
#include <eventreaders/CTavexTaskStream.h>
#include <eventreaders/testing/AnnotationHost.h>
#include <platform/com/Bstr.h>
#include <platform/testing/FuzzSupport.h>

#include "FuzzEvents.h"

#include <QDir>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::fuzzing;
using namespace tavex::eventreaders::testing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    if (size < 1)
        return 0;
    const bool tasks = data[0] % 2 == 1;
    const QString folder = QStringLiteral("project/Rec1/MOD_DATA");
    QDir(tavex::fuzzing::Home() + QStringLiteral("/project")).removeRecursively();
    tavex::fuzzing::InputFile(data + 1, size - 1,
                              folder + (tasks ? QStringLiteral("/Rec1.ttk") : QStringLiteral("/Rec1.bmk")));
    AnnotationRecording recording;
    AnnotationProject project;
    CComPtr<ITavexEditableStream> stream;
    if (tasks)
        stream.Attach(static_cast<ITavexEditableStream*>(new CTavexTaskStream()));
    else
        stream.Attach(static_cast<ITavexEditableStream*>(new CTavexMarkerStream()));
    stream->SetRecording(&recording);
    stream->SetProject(&project);
    stream->SetStartTime(Tick(100000), Date(45000.5));
    stream->SetTempDirectory(CComBSTR(CString(tavex::fuzzing::Home())));
    if (SUCCEEDED(stream->SetModifiedFileDirectory(CComBSTR(CString(tavex::fuzzing::Home() + u'/' + folder)))))
        ReadEvents(stream);
    return 0;
}
