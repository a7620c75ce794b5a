// The product's name, version and the texts that identify its builder.
#ifndef QUIVE_INTERPRETER_PRODUCT_INFO_HH
#define QUIVE_INTERPRETER_PRODUCT_INFO_HH

inline constexpr char productName[] = "Quive";
inline constexpr char productVersion[] = "2.7.1";
inline constexpr char bugReportAddress[] = "quive-bugs@example.org";
inline constexpr char ownershipNotice[] = "Copyright the Quive developers. Free software.";

#endif
