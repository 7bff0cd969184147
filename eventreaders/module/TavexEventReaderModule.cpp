// The TavexEventReader library, the in-process server of the seven reader
// classes: what its exports (module/ReaderServer.cpp) need of it.
#include <eventreaders/CTavexEventClassFactory.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/ModuleState.h>
#include <eventreaders/Registration.h>
#include <eventreaders/module/ReaderServer.h>

#include <new>

using namespace tavex::eventreaders;

namespace {

// A factory for the kind of the class; kind 0 refuses every class.
IClassFactory* NewReaderFactory(REFCLSID rclsid)
{
    const EventKind* kind = FindKindByClass(rclsid);
    return new (std::nothrow) CTavexEventClassFactory(kind ? kind->mask : 0);
}

} // namespace

const ReaderServer tavex::eventreaders::kThisReaderServer{NewReaderFactory, ReaderModuleLocks, RegisterReaderServer,
                                                          UnregisterReaderServer};
