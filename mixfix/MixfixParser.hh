// The module's parse front end: it maps tokens to grammar terminals, keeps
// an action with each production and drives the chart parser. Until the
// grammar is built from the module's signature it holds nothing; the
// module owns it and drops it when the grammar must be rebuilt.
#ifndef QUIVE_MIXFIX_MIXFIX_PARSER_HH
#define QUIVE_MIXFIX_MIXFIX_PARSER_HH

class MixfixParser
{
};

#endif
