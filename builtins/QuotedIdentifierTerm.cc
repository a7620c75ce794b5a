// Terms of quoted identifiers.
#include "builtins/QuotedIdentifierTerm.hh"

#include <cstring>

#include "builtins/QuotedIdentifierDagNode.hh"
#include "core/SymbolMap.hh"
#include "foundation/Token.hh"

// Makes, orders and converts terms that consist of a symbol and a token code. Copies are new terms
// whose symbol may pass through a translator, while the two dag conversions hand the same pair to
// QuotedIdentifierDagNode. The hash stored by normalize comes from that class too, so a term and
// its dag hash alike.
Term*
QuotedIdentifierTerm::deepCopy(SymbolMap* translator) const
{
  Symbol* s = symbol();
  if (translator != nullptr)
    s = translator->translateSymbol(s);
  return new QuotedIdentifierTerm(static_cast<QuotedIdentifierSymbol*>(s), idCode);
}

Term*
QuotedIdentifierTerm::normalize(bool /* full */, bool& changed)
{
  changed = false;
  setHashValue(QuotedIdentifierDagNode::hash(symbol()->getHashValue(), idCode));
  return this;
}

int
QuotedIdentifierTerm::compareArguments(const Term* other) const
{
  int otherCode = static_cast<const QuotedIdentifierTerm*>(other)->idCode;
  // Equal codes settle equality without reading the texts. Otherwise strcmp decides, so only the
  // sign of the result has a meaning.
  return idCode == otherCode ? 0 : std::strcmp(Token::name(idCode), Token::name(otherCode));
}

int
QuotedIdentifierTerm::compareArgumentsToDag(const DagNode* other) const
{
  int otherCode = static_cast<const QuotedIdentifierDagNode*>(other)->getIdIndex();
  return idCode == otherCode ? 0 : std::strcmp(Token::name(idCode), Token::name(otherCode));
}

Term*
QuotedIdentifierTerm::instantiate(const Vector<Term*>& /* varBindings */, SymbolMap* translator)
{
  // Unlike in deepCopy, the translator must not be null here.
  return new QuotedIdentifierTerm(static_cast<QuotedIdentifierSymbol*>(translator->findTargetSymbol(symbol())),
                                  idCode);
}

void
QuotedIdentifierTerm::overwriteWithDagNode(DagNode* old) const
{
  QuotedIdentifierDagNode::overwrite(old, static_cast<QuotedIdentifierSymbol*>(symbol()), idCode);
}

DagNode*
QuotedIdentifierTerm::makeDagNode() const
{
  return new QuotedIdentifierDagNode(static_cast<QuotedIdentifierSymbol*>(symbol()), idCode);
}
