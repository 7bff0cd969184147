// Everything of the media graph runtime that filters and the programs use,
// as one include: interfaces, media types, the base classes, the graph
// manager, the filter mapper and the device enumerator.
#pragma once

#include <platform/dshow/Allocator.h>
#include <platform/dshow/BaseFilter.h>
#include <platform/dshow/BasePin.h>
#include <platform/dshow/BaseSync.h>
#include <platform/dshow/BaseUnknown.h>
#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/CaptureInterfaces.h>
#include <platform/dshow/DevEnum.h>
#include <platform/dshow/DeviceInterfaces.h>
#include <platform/dshow/Errors.h>
#include <platform/dshow/Events.h>
#include <platform/dshow/FactoryTemplate.h>
#include <platform/dshow/FilterGraph.h>
#include <platform/dshow/FilterMapper.h>
#include <platform/dshow/GraphInterfaces.h>
#include <platform/dshow/InputPin.h>
#include <platform/dshow/Interfaces.h>
#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/MediaTypes.h>
#include <platform/dshow/NullRenderer.h>
#include <platform/dshow/OutputPin.h>
#include <platform/dshow/OutputQueue.h>
#include <platform/dshow/PosPassThru.h>
#include <platform/dshow/RefClock.h>
#include <platform/dshow/Renderer.h>
#include <platform/dshow/Source.h>
#include <platform/dshow/SourceSeeking.h>
#include <platform/dshow/TransInPlace.h>
#include <platform/dshow/VideoWindowInterfaces.h>
#include <platform/dshow/Transform.h>
