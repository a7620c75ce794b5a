// The views the user has defined, by name.
//
// Invariant: the map owns its views; replacing one deletes the old view,
// which destroys the modules instantiated with it.
#ifndef QUIVE_MODULES_VIEW_DATABASE_HH
#define QUIVE_MODULES_VIEW_DATABASE_HH

#include <iosfwd>
#include <map>

class View;

class ViewDatabase
{
public:
  ViewDatabase() = default;
  ViewDatabase(const ViewDatabase&) = delete;
  ViewDatabase& operator=(const ViewDatabase&) = delete;
  ~ViewDatabase();

  // True when a view of that name was replaced (and deleted).
  bool insertView(int name, View* view);
  View* getView(int name) const;
  void showNamedViews(std::ostream& s) const;

private:
  std::map<int, View*> viewMap;
};

#endif
