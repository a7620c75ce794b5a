// Writing the attribute list of an operator declaration in the module
// language, as the show commands print it: each item after a separator
// (the one the writer was made with for the first item, a blank for every
// later one), and the lists inside items in parentheses, separated by
// blanks.
//
// The printers of a module as it was written and of a flat module list the
// same attributes in orders of their own, and find some of them in
// different places (an identity as tokens or as a term, hooks as written
// or as attached). Each gives its order as a list of items to write();
// the simple ones, a single word shown when the declaration's type has its
// flag, are written here unless the printer writes the item itself.
#ifndef QUIVE_MODULES_ATTRIBUTE_ITEMS_HH
#define QUIVE_MODULES_ATTRIBUTE_ITEMS_HH

#include <initializer_list>
#include <ostream>

#include "mixfix/SymbolType.hh"

class AttributeItems
{
public:
  enum Item
  {
    // One word, shown when the type has the flag of the same name.
    ASSOC,
    COMM,
    ITER,
    IDEM,
    MSG,
    OBJ,
    CONFIG,
    MEMO,
    CTOR,
    DITTO,
    // Written by the printer.
    POLY,
    IDENTITY,
    STRAT,
    FROZEN,
    PREC,
    GATHER,
    FORMAT,
    METADATA,
    SPECIAL
  };

  AttributeItems(std::ostream& s, const char* first) : s(s), separator(first) {}

  // Starts the next item with text.
  std::ostream&
  operator()(const char* text)
  {
    s << separator << text;
    separator = " ";
    return s;
  }

  // Each item in order: own(item) writes it (through this writer) and
  // answers true, or answers false, and then a simple item is written
  // when the type has its flag.
  template<typename Own>
  void
  write(std::initializer_list<Item> order, SymbolType type, Own own)
  {
    for (Item i : order)
      {
        if (!own(i) && i <= DITTO && type.hasFlag(flag(i)))
          (*this)(word(i));
      }
  }

  // "(", each item written by write, separated by blanks, ")".
  template<typename Items, typename Write>
  static void
  writeList(std::ostream& s, const Items& items, Write write)
  {
    s << '(';
    const char* between = "";
    for (const auto& item : items)
      {
        s << between;
        write(item);
        between = " ";
      }
    s << ')';
  }

  // The letter of a gather code: e (-1), E (0) or & (1).
  static const char*
  gatherLetter(int code)
  {
    static const char* const letters[] = {"e", "E", "&"};
    return letters[code + 1];
  }

private:
  static unsigned
  flag(Item i)
  {
    static const unsigned flags[] = {SymbolType::ASSOC,
                                     SymbolType::COMM,
                                     SymbolType::ITER,
                                     SymbolType::IDEM,
                                     SymbolType::MSG,
                                     SymbolType::OBJ,
                                     SymbolType::CONFIG,
                                     SymbolType::MEMO,
                                     SymbolType::CTOR,
                                     SymbolType::DITTO};
    return flags[i];
  }

  static const char*
  word(Item i)
  {
    static const char* const words[] = {"assoc", "comm", "iter", "idem", "msg",
                                        "obj", "config", "memo", "ctor", "ditto"};
    return words[i];
  }

  std::ostream& s;
  const char* separator;
};

#endif
