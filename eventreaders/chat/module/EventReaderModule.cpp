// The EventReader library, the in-process server of the chat reader class:
// what its exports (eventreaders/module/ReaderServer.cpp) need of it.
#include <eventreaders/chat/CTavexChatClassFactory.h>
#include <eventreaders/chat/ChatModule.h>
#include <eventreaders/chat/ChatRegistration.h>
#include <eventreaders/module/ReaderServer.h>

#include <new>

using namespace tavex::chatreader;

namespace {

// Made for whatever class was asked for: its streams refuse other classes.
IClassFactory* NewChatFactory(REFCLSID rclsid)
{
    return new (std::nothrow) CTavexChatClassFactory(rclsid);
}

} // namespace

const tavex::eventreaders::ReaderServer tavex::eventreaders::kThisReaderServer{
    NewChatFactory, ChatModuleLocks, RegisterChatServer, UnregisterChatServer};
