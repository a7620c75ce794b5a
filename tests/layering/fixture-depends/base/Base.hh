// The base library's front door, for the layering check's test.
