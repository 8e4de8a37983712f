// Removed once real sources land here.
