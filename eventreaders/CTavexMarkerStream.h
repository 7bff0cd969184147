// The editable stream of a recording's markers.
#pragma once

#include <eventreaders/CTavexEditableStreamBase.h>

class CTavexMarkerStream : public CTavexEditableStreamBase
{
public:
    CTavexMarkerStream();
};
