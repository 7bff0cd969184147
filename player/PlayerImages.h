// The player's pictures: the transport buttons' images, the dock and shrink
// buttons, the hit marker (564) and the welcome picture (1011), drawn here
// and registered as the module's images once.
#pragma once

void RegisterPlayerImages();
