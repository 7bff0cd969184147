/*
 * Enters the four editing classes in the built-in class table, each as a CLSID, a name and a
 * factory; the once_flag lets repeated or concurrent calls to RegisterEditingClasses register them
 * a single time.
 */
#include <platform/dshow/editing/EditingInterfaces.h>
#include <platform/dshow/editing/PropertySetter_p.h>

#include <platform/dshow/BuiltInClasses.h>

#include <mutex>

namespace tavex::dshow {

void RegisterEditingClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterBuiltInClass({CLSID_AMTimeline, u"Timeline", editing::CreateTimelineInstance, nullptr});
        RegisterBuiltInClass({CLSID_RenderEngine, u"Render Engine", editing::CreateRenderEngineInstance, nullptr});
        RegisterBuiltInClass(
            {CLSID_PropertySetter, u"Property Setter", editing::CreatePropertySetterInstance, nullptr});
        RegisterBuiltInClass({CLSID_Xml2Dex, u"Xml2Dex", editing::CreateXml2DexInstance, nullptr});
    });
}

} // namespace tavex::dshow
