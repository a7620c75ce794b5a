// Helpers for parsing through a module built with the API: token vectors
// from text, a structural view of terms that does not depend on the pretty
// printer, and stand-in makers for literal terms.
#ifndef QUIVE_TESTS_MIXFIX_PARSE_FIXTURE_HH
#define QUIVE_TESTS_MIXFIX_PARSE_FIXTURE_HH

#include <map>
#include <sstream>
#include <string>

#include <gmpxx.h>

#include "core/RawArgumentIterator.hh"
#include "core/Term.hh"
#include "core/variable/VariableTerm.hh"
#include "foundation/Rope.hh"
#include "ModuleFixture.hh"

class ParseFixture : public ModuleFixture
{
protected:
  void
  TearDown() override
  {
    forgetLiterals();
    ModuleFixture::TearDown();
  }

  // Words separated by blanks or newlines, a string literal in double
  // quotes being one word; each newline starts the next line.
  static Vector<Token>
  tokens(const std::string& text, int line = 1)
  {
    Vector<Token> v;
    std::size_t i = 0;
    std::size_t n = text.size();
    while (i < n)
      {
        if (text[i] == ' ' || text[i] == '\n')
          {
            if (text[i] == '\n')
              ++line;
            ++i;
            continue;
          }
        std::size_t end = i + 1;
        if (text[i] == '"')
          {
            while (end < n && text[end] != '"')
              end += text[end] == '\\' ? 2 : 1;
            ++end;
          }
        else
          {
            while (end < n && text[end] != ' ' && text[end] != '\n')
              ++end;
          }
        std::string word = text.substr(i, end - i);
        i = end;
        v.append(token(word.c_str(), line));
      }
    return v;
  }

  // f(a, g(X:S)) style: every operator in prefix form, variables with their
  // sort, literal terms made by the stand-in makers as name[text].
  static std::string
  show(const Term* term)
  {
    if (term == nullptr)
      return "null";
    std::string text;
    // Each pending entry writes its text and then its term, if any.
    struct Item
    {
      const Term* term;
      const char* before;
    };
    Vector<Item> pending;
    pending.append({term, ""});
    while (!pending.empty())
      {
        Item item = pending[pending.length() - 1];
        pending.contractTo(pending.length() - 1);
        text += item.before;
        const Term* t = item.term;
        if (t == nullptr)
          continue;
        if (const VariableTerm* v = dynamic_cast<const VariableTerm*>(t))
          {
            text += Token::name(v->id());
            text += ':';
            text += Token::name(v->getSort()->id());
            continue;
          }
        text += Token::name(t->symbol()->id());
        auto literal = literalText.find(t);
        if (literal != literalText.end())
          text += "[" + literal->second + "]";
        auto qid = qidCodes.find(t);
        if (qid != qidCodes.end())
          text += std::string("[") + Token::name(qid->second) + "]";
        RawArgumentIterator* a = t->arguments();
        if (a == nullptr)
          continue;
        Vector<const Term*> args;
        for (; a->valid(); a->next())
          args.append(a->argument());
        delete a;
        if (args.empty())
          continue;
        pending.append({nullptr, ")"});
        for (int i = args.length() - 1; i >= 0; --i)
          pending.append({args[i], i == 0 ? "(" : ", "});
      }
    return text;
  }

  // The parse of text as a term (of the kind of sortName, when given),
  // shown structurally; the term is destroyed.
  std::string
  parse(const std::string& text, const char* sortName = nullptr)
  {
    Term* t = module->parseTerm(tokens(text), sortName == nullptr ? nullptr : kind(sortName));
    std::string result = show(t);
    if (t != nullptr)
      t->deepSelfDestruct();
    forgetLiterals();
    return result;
  }

  // Literal makers that make a constant-like term of the symbol and
  // remember the value they were given.
  static void
  registerLiteralMakers()
  {
    literalMaker = [](Symbol* s, LiteralForm form, const Literal& v) {
      switch (form)
        {
        case LiteralForm::RATIONAL:
          return remember(s, v.integer.get_str() + "/" + v.denominator.get_str());
        case LiteralForm::FLOAT:
          return remember(s, std::to_string(v.real));
        case LiteralForm::STRING:
          {
            std::ostringstream o;
            o << v.text;
            return remember(s, o.str());
          }
        case LiteralForm::SMT_NUMBER:
          return remember(s, mpq_class(v.integer, v.denominator).get_str());
        default:
          return remember(s, v.integer.get_str());
        }
    };
    iteratedMaker = [](Symbol* s, const mpz_class& e, Term* arg) {
      Vector<Term*> args;
      args.append(arg);
      Term* t = s->createTerm(args);
      literalText[t] = "^" + e.get_str();
      return t;
    };
  }

  // Terms once destroyed, their addresses may come back.
  static void
  forgetLiterals()
  {
    literalText.clear();
    qidCodes.clear();
  }

  static Term*
  remember(Symbol* s, const std::string& text)
  {
    Term* t = s->createTerm(Vector<Term*>());
    literalText[t] = text;
    return t;
  }

  inline static std::map<const Term*, std::string> literalText;
};

#endif
