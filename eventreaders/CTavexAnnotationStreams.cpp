#include <eventreaders/CTavexMarkerStream.h>
#include <eventreaders/CTavexTaskStream.h>
#include <eventreaders/EventKinds.h>

using namespace tavex::eventreaders;

CTavexMarkerStream::CTavexMarkerStream() : CTavexEditableStreamBase(kMaskMarkers) {}

CTavexTaskStream::CTavexTaskStream() : CTavexEditableStreamBase(kMaskTasks) {}
