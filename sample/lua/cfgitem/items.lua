return {
    { id = 1001, name = "Wooden sword", price = 10 },
    { id = 1002, name = "Herbal tea", price = 2 },
}
