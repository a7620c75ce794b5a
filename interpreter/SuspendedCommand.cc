// What a command leaves behind for continue.
#include "interpreter/SuspendedCommand.hh"

#include "modules/ImportModule.hh"

SuspendedCommand::~SuspendedCommand()
{
  if (module != nullptr)
    module->releaseProtection();
}
