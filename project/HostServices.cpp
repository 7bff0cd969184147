/*
 * Holds the one process-wide services object, built on first use.
 */
#include <project/HostServices.h>

ProjectHostServices& GetProjectHost()
{
    static ProjectHostServices services;
    return services;
}
