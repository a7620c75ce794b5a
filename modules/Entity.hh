// The dependency registry: an Entity (a module or a view) keeps the set of
// its users, the objects that depend on it, and tells each of them once
// when it is being destroyed.
//
// Users are kept ordered by address. A user may remove itself, or other
// users not yet told, while it is being told; a user removed that way is
// never told.
#ifndef QUIVE_MODULES_ENTITY_HH
#define QUIVE_MODULES_ENTITY_HH

#include <set>

class Entity
{
public:
  class User
  {
  public:
    virtual void entityDying(Entity* entity) = 0;

  protected:
    // Users are never deleted through this interface.
    ~User() = default;
  };

  void addUser(User* user) { users.insert(user); }
  void removeUser(User* user) { users.erase(user); }
  bool hasUsers() const { return !users.empty(); }
  int getNrUsers() const { return static_cast<int>(users.size()); }
  // Tells every user, one at a time, that this entity is dying.
  void notifyUsers();

private:
  struct UserLt
  {
    bool operator()(const User* a, const User* b) const { return a < b; }
  };

  std::set<User*, UserLt> users;
};

#endif
