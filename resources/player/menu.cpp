// TavexPlay's menu 100 and accelerators 100.
#include <platform/win/ui/MenuResources.h>
#include <platform/win/ui/Windowing.h>

#include <resources/player/player_ids.h>

namespace {

const MenuTemplate kMenu{
    IDR_PLAYER_FRAME,
    {
        {0, u"&File", {{ID_FILE_OPEN, u"&Open...\tCtrl+O"}, {ID_FILE_CLOSE, u"&Close"}, {}, {ID_APP_EXIT, u"E&xit"}}},
        {0,
         u"&Play",
         {{ID_PLAYER_PLAYPAUSE, u"&Play/Pause"},
          {ID_PLAYER_STOP, u"&Stop"},
          {ID_PLAYER_BEGINNING, u"&Beginning"},
          {ID_PLAYER_REWIND, u"&Rewind"},
          {ID_PLAYER_FORWARD, u"&Forward"},
          {ID_PLAYER_END, u"&End"},
          {ID_PLAYER_FULLSCREEN, u"F&ull Screen\tAlt+Enter"},
          {ID_PLAYER_REPEAT, u"&Repeat"},
          {ID_PLAYER_ALWAYS_ON_TOP, u"&Always on top"},
          {0,
           u"&Volume",
           {{ID_PLAYER_VOLUME_UP, u"&Up"}, {ID_PLAYER_VOLUME_DOWN, u"&Down"}, {ID_PLAYER_MUTE, u"&Mute"}}}}},
        {0, u"&Help", {{ID_APP_ABOUT, u"&About Tavex Player..."}}},
    }};

const AcceleratorTemplate kAccelerators{IDR_PLAYER_FRAME,
                                        {
                                            {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
                                            {FVIRTKEY, VK_SPACE, ID_PLAYER_PLAYPAUSE},
                                            {FVIRTKEY | FCONTROL, 'P', ID_PLAYER_PLAYPAUSE},
                                            {FVIRTKEY | FCONTROL, 'S', ID_PLAYER_STOP},
                                            {FVIRTKEY, VK_HOME, ID_PLAYER_BEGINNING},
                                            {FVIRTKEY, VK_PRIOR, ID_PLAYER_REWIND},
                                            {FVIRTKEY, VK_NEXT, ID_PLAYER_FORWARD},
                                            {FVIRTKEY, VK_END, ID_PLAYER_END},
                                            {FVIRTKEY | FALT, VK_RETURN, ID_PLAYER_FULLSCREEN},
                                            {FVIRTKEY | FCONTROL, 'R', ID_PLAYER_REPEAT},
                                            {FVIRTKEY | FCONTROL, 'A', ID_PLAYER_ALWAYS_ON_TOP},
                                            {FVIRTKEY, VK_ESCAPE, ID_PLAYER_ESCAPE},
                                            {FVIRTKEY, VK_LEFT, ID_PLAYER_FRAME_BACK},
                                            {FVIRTKEY, VK_RIGHT, ID_PLAYER_FRAME_FORWARD},
                                            {FVIRTKEY | FCONTROL, VK_UP, ID_PLAYER_VOLUME_UP},
                                            {FVIRTKEY | FCONTROL, VK_DOWN, ID_PLAYER_VOLUME_DOWN},
                                            {FVIRTKEY | FCONTROL, 'M', ID_PLAYER_MUTE},
                                        }};

// Registered while the module's static objects are made.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterMenuTemplate(&kMenu);
    RegisterAcceleratorTemplate(&kAccelerators);
    return true;
}();

} // namespace
