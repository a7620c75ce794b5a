// The registered literal readers.
#include "mixfix/LiteralReaders.hh"

// Defines the two reader tables; clear() puts every reader back to null by assigning fresh ones.
LiteralReaders::Readers<const Term*> LiteralReaders::termReaders;
LiteralReaders::Readers<const DagNode*> LiteralReaders::dagReaders;

void
LiteralReaders::clear()
{
  termReaders = Readers<const Term*>();
  dagReaders = Readers<const DagNode*>();
}
