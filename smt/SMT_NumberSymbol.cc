// SMT number symbols: their hook and what they record about their sort.
#include "smt/SMT_NumberSymbol.hh"

#include <cstring>

#include "smt/SMT_Info.hh"
#include "smt/SMT_NumberDagNode.hh"
#include "smt/SMT_NumberTerm.hh"

SMT_NumberSymbol::SMT_NumberSymbol(int nameCode)
  : NA_Symbol(nameCode)
{
}

SMT_NumberSymbol::~SMT_NumberSymbol() = default;

Term*
SMT_NumberSymbol::dagToTerm(DagNode* dagNode)
{
  return new SMT_NumberTerm(this, static_cast<SMT_NumberDagNode*>(dagNode)->getValue());
}

// A hook that is not exactly one non-empty word, or that contradicts the
// kind an earlier hook gave, is refused without a message of its own.
bool
SMT_NumberSymbol::attachIdHook(const char* purpose, const Vector<const char*>& data)
{
  if (std::strcmp(purpose, "SMT_NumberSymbol") != 0)
    return NA_Symbol::attachIdHook(purpose, data);
  if (data.length() != 1 || data[0][0] == '\0')
    return false;
  const unsigned char* word = reinterpret_cast<const unsigned char*>(data[0]);
  int kind = word[0] + 256 * word[1];
  int current = getSMT_Code();
  if (current != NOT_SET && current != kind)
    return false;
  setSMT_Code(kind);
  return true;
}

void
SMT_NumberSymbol::copyHooks(Symbol* original, SymbolMap* map)
{
  if (SMT_NumberSymbol* s = dynamic_cast<SMT_NumberSymbol*>(original))
    setSMT_Code(s->getSMT_Code());
  NA_Symbol::copyHooks(original, map);
}

// A kind other than the two known ones is listed without a word.
bool
SMT_NumberSymbol::listIdHooks(Vector<const char*>& purposes, Vector<Vector<const char*>>& data)
{
  bool listed = false;
  int kind = getSMT_Code();
  if (kind != NOT_SET)
    {
      purposes.append("SMT_NumberSymbol");
      int nrData = data.length();
      data.expandTo(nrData + 1);
      if (kind == INTEGERS)
        data[nrData].append("integers");
      else if (kind == REALS)
        data[nrData].append("reals");
      listed = true;
    }
  return NA_Symbol::listIdHooks(purposes, data) || listed;
}

void
SMT_NumberSymbol::recordInSMT_Info(SMT_Info& info)
{
  Sort* range = getOpDeclarations()[0].getRange();
  int kind = getSMT_Code();
  if (kind == INTEGERS)
    info.setType(range, SMT_Info::INTEGER);
  else if (kind == REALS)
    info.setType(range, SMT_Info::REAL);
}
