// The movie's entry: the runtime runs this script with the free variable `flash`.
/* global flash */
const { Movie } = require("./Movie");

const movie = new Movie(flash);
movie.start().catch(() => {});
