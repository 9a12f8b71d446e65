// Placeholder until the tail parser is written.
