// Telling the users of a dying entity.
#include "modules/Entity.hh"

void
Entity::notifyUsers()
{
  User* lastTold = nullptr;
  while (!users.empty())
    {
      User* user = *users.begin();
      if (user != lastTold)
        {
          lastTold = user;
          user->entityDying(this);
        }
      else
        {
          // It did not remove itself while it was told.
          users.erase(users.begin());
        }
    }
}
