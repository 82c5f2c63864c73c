#include "online/online_types.h"

#include "online/internet_time.h"

namespace VexloEngine {

void RegisterOnlineTypes() { InternetTime::RegisterType(); }

}  // namespace VexloEngine
