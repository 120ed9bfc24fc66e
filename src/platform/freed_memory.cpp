#include "platform/freed_memory.h"

#include <cstdlib>  // names the C library: __GLIBC__ is defined from here on

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Platform {

void ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace Platform
