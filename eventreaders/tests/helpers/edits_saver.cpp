// A process that saves a recording's marker edits over and over, for the
// test that kills it while it saves: it makes up to <count> markers, then sets
// every name to "round <n>" and saves, printing n after each save returns.
//
//   eventreaders_edits_saver MODIFIED_FOLDER COUNT
#include <eventreaders/CTavexMarkerStream.h>

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    auto* stream = new CTavexMarkerStream();
    ITavexEditableStream* editable = stream;
    const CComBSTR folder{CString(args[1])};
    if (editable->SetModifiedFileDirectory(folder) != S_OK)
        return 3;
    const int count = args[2].toInt();
    VARIANT time;
    VariantInit(&time);
    time.vt = VT_I8;
    // A previous run's edits file may hold them already.
    for (int i = static_cast<int>(stream->GetMarkers().size()); i < count; ++i) {
        time.llVal = 10000LL * i;
        ITavexEvent* event = nullptr;
        if (editable->CreateNewEvent(time, time, &event) != S_OK)
            return 4;
        event->Release();
    }
    for (int round = 1;; ++round) {
        const CString name = CString(QStringLiteral("round %1").arg(round));
        for (CTavexMarkerEvent* marker : stream->GetMarkers())
            marker->SetName(name);
        if (editable->SaveEdits() != S_OK)
            return 5;
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}
