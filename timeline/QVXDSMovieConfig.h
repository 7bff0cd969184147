// The production settings the timeline reads are the media layer's record.
#pragma once

#include <media/QVXDSMovieConfig.h>
