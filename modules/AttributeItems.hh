// Writing the attribute list of an operator declaration in the module
// language, as the show commands print it: each item after a separator
// (the one the writer was made with for the first item, a blank for every
// later one), and the lists inside items in parentheses, separated by
// blanks.
#ifndef QUIVE_MODULES_ATTRIBUTE_ITEMS_HH
#define QUIVE_MODULES_ATTRIBUTE_ITEMS_HH

#include <ostream>

class AttributeItems
{
public:
  AttributeItems(std::ostream& s, const char* first) : s(s), separator(first) {}

  // Starts the next item with text.
  std::ostream&
  operator()(const char* text)
  {
    s << separator << text;
    separator = " ";
    return s;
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
  std::ostream& s;
  const char* separator;
};

#endif
