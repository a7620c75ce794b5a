// Storing views by name.
#include "modules/ViewDatabase.hh"

#include <ostream>

#include "foundation/Diagnostics.hh"
#include "foundation/Token.hh"
#include "modules/View.hh"

ViewDatabase::~ViewDatabase()
{
  // Each view leaves the map before it goes: its death tells its users.
  while (!viewMap.empty())
    {
      auto first = viewMap.begin();
      View* view = first->second;
      viewMap.erase(first);
      delete view;
    }
}

bool
ViewDatabase::insertView(int name, View* view)
{
  auto [i, inserted] = viewMap.insert({name, view});
  if (inserted)
    return false;
  IssueAdvisory("redefining view " << quoted(Token::name(name)) << '.');
  View* old = i->second;
  // The new view takes the old one's place before the old one goes, and
  // the modules instantiated with the old one go with it.
  i->second = view;
  delete old;
  return true;
}

View*
ViewDatabase::getView(int name) const
{
  auto i = viewMap.find(name);
  return i == viewMap.end() ? nullptr : i->second;
}

void
ViewDatabase::showNamedViews(std::ostream& s) const
{
  for (const auto& [name, view] : viewMap)
    s << "view " << Token::name(name) << '\n';
}
