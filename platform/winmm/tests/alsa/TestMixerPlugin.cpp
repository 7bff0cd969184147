// An ALSA control plug-in for the mixer tests: a sound card's mixer
// elements held in this process ("Master", "PCM", "Capture" and "Mic"
// volumes and switches), stereo unless TAVEX_TEST_MIXER_CHANNELS is 1.
// Every open handle that subscribed hears of the changes made through the
// others, as a card's mixer tells every program. An .asoundrc names it:
//   ctl_type.tavextest { lib "/path/libasound_module_ctl_tavextest.so" }
//   ctl.tavexmixer { type tavextest }
#include <alsa/asoundlib.h>
#include <alsa/control_external.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace {

// Answers ALSA's control calls from one table of elements that all open handles in the process
// share. An element's index in that table is its key: Find turns a name into it, and the other
// callbacks use it directly. Write stores new values and queues the key for each subscribed
// instance, raising that instance's eventfd; the program polling the descriptor then fetches the
// keys through ReadEvent. One global lock guards the values, the list of instances and their event
// queues.
struct Element {
    const char* name;
    bool isSwitch;
    long minimum, maximum;
    long values[2];
};

// The order matters: Channels treats index 5 and up as the microphone, and TavexTestMixerReset
// lists its values in the same order.
Element g_elements[] = {
    {"Master Playback Volume", false, 0, 100, {80, 80}}, {"Master Playback Switch", true, 0, 1, {1, 1}},
    {"PCM Playback Volume", false, 0, 255, {200, 200}},  {"PCM Playback Switch", true, 0, 1, {1, 1}},
    {"Capture Volume", false, 0, 63, {40, 40}},          {"Mic Capture Volume", false, 0, 31, {20, 20}},
    {"Mic Capture Switch", true, 0, 1, {1, 1}},
};
constexpr int kCount = sizeof g_elements / sizeof g_elements[0];

struct Instance {
    snd_ctl_ext_t ext{};
    bool subscribed = false;
    // Keys of changed elements not yet fetched, oldest first; the same key may be in here more
    // than once.
    std::deque<int> events;
};

std::mutex g_lock;
std::vector<Instance*> g_instances;

unsigned Channels(int element)
{
    // The microphone is mono on every card.
    if (element >= 5)
        return 1;
    // Read at each call, so a test can change the setting between calls. The result never exceeds
    // the two places in `values`.
    const char* c = std::getenv("TAVEX_TEST_MIXER_CHANNELS");
    return c && std::strcmp(c, "1") == 0 ? 1 : 2;
}

Instance* Of(snd_ctl_ext_t* ext)
{
    return static_cast<Instance*>(ext->private_data);
}

void Close(snd_ctl_ext_t* ext)
{
    Instance* self = Of(ext);
    {
        std::lock_guard held(g_lock);
        // Taken off the list under the lock before the descriptor is closed and the instance
        // deleted, so that Write can't reach it any more.
        g_instances.erase(std::remove(g_instances.begin(), g_instances.end(), self), g_instances.end());
    }
    ::close(ext->poll_fd);
    delete self;
}

int Count(snd_ctl_ext_t*)
{
    return kCount;
}

int List(snd_ctl_ext_t*, unsigned int offset, snd_ctl_elem_id_t* id)
{
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, g_elements[offset].name);
    return 0;
}

snd_ctl_ext_key_t Find(snd_ctl_ext_t*, const snd_ctl_elem_id_t* id)
{
    const char* name = snd_ctl_elem_id_get_name(id);
    // Only the name is compared, so names in the table must be unique.
    for (int i = 0; i < kCount; ++i)
        if (std::strcmp(name, g_elements[i].name) == 0)
            return static_cast<snd_ctl_ext_key_t>(i);
    return SND_CTL_EXT_KEY_NOT_FOUND;
}

// Switches are reported as booleans, but their values still go through the integer callbacks Read
// and Write.
int Attribute(snd_ctl_ext_t*, snd_ctl_ext_key_t key, int* type, unsigned int* access, unsigned int* count)
{
    *type = g_elements[key].isSwitch ? SND_CTL_ELEM_TYPE_BOOLEAN : SND_CTL_ELEM_TYPE_INTEGER;
    *access = SND_CTL_EXT_ACCESS_READWRITE;
    *count = Channels(static_cast<int>(key));
    return 0;
}

int IntegerInfo(snd_ctl_ext_t*, snd_ctl_ext_key_t key, long* minimum, long* maximum, long* step)
{
    *minimum = g_elements[key].minimum;
    *maximum = g_elements[key].maximum;
    *step = 0;
    return 0;
}

int Read(snd_ctl_ext_t*, snd_ctl_ext_key_t key, long* value)
{
    std::lock_guard held(g_lock);
    for (unsigned c = 0; c < Channels(static_cast<int>(key)); ++c)
        value[c] = g_elements[key].values[c];
    return 0;
}

int Write(snd_ctl_ext_t*, snd_ctl_ext_key_t key, long* value)
{
    std::lock_guard held(g_lock);
    bool changed = false;
    for (unsigned c = 0; c < Channels(static_cast<int>(key)); ++c) {
        // Compared before the value is overwritten, and kept once true: {80, 80} to {80, 70} is a
        // change though the first channel stays.
        changed = changed || g_elements[key].values[c] != value[c];
        g_elements[key].values[c] = value[c];
    }
    // Writing the same values again wakes nobody, and the 0 tells ALSA that nothing changed.
    if (!changed)
        return 0;
    // The writing handle is in this list too, so it gets its own event if it subscribed.
    for (Instance* other : g_instances)
        if (other->subscribed) {
            other->events.push_back(static_cast<int>(key));
            // An eventfd adds up what is written to it and stays readable until it is read.
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(other->ext.poll_fd, &one, sizeof one);
        }
    return 1;
}

void Subscribe(snd_ctl_ext_t* ext, int subscribe)
{
    std::lock_guard held(g_lock);
    Of(ext)->subscribed = subscribe != 0;
}

int ReadEvent(snd_ctl_ext_t* ext, snd_ctl_elem_id_t* id, unsigned int* mask)
{
    std::lock_guard held(g_lock);
    Instance* self = Of(ext);
    if (self->events.empty()) {
        // The descriptor doesn't block, so reading it with nothing pending simply fails, and
        // -EAGAIN reports that there is no event.
        uint64_t drained = 0;
        [[maybe_unused]] const ssize_t n = ::read(ext->poll_fd, &drained, sizeof drained);
        return -EAGAIN;
    }
    const int key = self->events.front();
    self->events.pop_front();
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, g_elements[key].name);
    *mask = SND_CTL_EVENT_MASK_VALUE;
    // Cleared only with the last event, so that poll keeps reporting the ones left. After two
    // changes the counter is 2; the first call leaves it, the second takes the last key and
    // empties it.
    if (self->events.empty()) {
        uint64_t drained = 0;
        [[maybe_unused]] const ssize_t n = ::read(ext->poll_fd, &drained, sizeof drained);
    }
    return 1;
}

// Callbacks not named here stay null through c{}. The table must outlive every handle, since each
// `ext` points to it.
const snd_ctl_ext_callback_t kCallbacks = [] {
    snd_ctl_ext_callback_t c{};
    c.close = Close;
    c.elem_count = Count;
    c.elem_list = List;
    c.find_elem = Find;
    c.get_attribute = Attribute;
    c.get_integer_info = IntegerInfo;
    c.read_integer = Read;
    c.write_integer = Write;
    c.subscribe_events = Subscribe;
    c.read_event = ReadEvent;
    return c;
}();

} // namespace

extern "C" {

SND_CTL_PLUGIN_DEFINE_FUNC(tavextest)
{
    (void)root;
    (void)conf;
    auto* self = new Instance;
    self->ext.version = SND_CTL_EXT_VERSION;
    self->ext.card_idx = 0;
    std::strcpy(self->ext.id, "TavexTest");
    std::strcpy(self->ext.driver, "TavexTest");
    std::strcpy(self->ext.name, "Tavex test mixer");
    std::strcpy(self->ext.longname, "Tavex test mixer");
    std::strcpy(self->ext.mixername, "Tavex test mixer");
    // Polling needs the descriptor, and the callbacks need private_data to find their instance, so
    // both are set before the control is created.
    self->ext.poll_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    self->ext.callback = &kCallbacks;
    self->ext.private_data = self;
    const int err = snd_ctl_ext_create(&self->ext, name, mode);
    if (err < 0) {
        ::close(self->ext.poll_fd);
        delete self;
        return err;
    }
    {
        std::lock_guard held(g_lock);
        // Listed only once creation has succeeded, so the failure path above has nothing to take
        // back.
        g_instances.push_back(self);
    }
    *handlep = self->ext.handle;
    return 0;
}
SND_CTL_PLUGIN_SYMBOL(tavextest);

// Back to the card's first values, for the next test.
void TavexTestMixerReset()
{
    // Sets the values directly and queues no events, so handles still open aren't told.
    std::lock_guard held(g_lock);
    const long first[kCount] = {80, 1, 200, 1, 40, 20, 1};
    for (int i = 0; i < kCount; ++i)
        g_elements[i].values[0] = g_elements[i].values[1] = first[i];
}
}
