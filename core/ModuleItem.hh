// Something owned by a module and kept in one of its vectors: the owning
// module and the item's position in that vector.
#ifndef QUIVE_CORE_MODULE_ITEM_HH
#define QUIVE_CORE_MODULE_ITEM_HH

class Module;

class ModuleItem
{
public:
  ModuleItem() : parentModule(nullptr), indexWithinModule(-1) {}

  void
  setModuleInfo(Module* module, int index)
  {
    parentModule = module;
    indexWithinModule = index;
  }
  Module* getModule() const { return parentModule; }
  int getIndexWithinModule() const { return indexWithinModule; }

private:
  Module* parentModule;
  int indexWithinModule;
};

#endif
